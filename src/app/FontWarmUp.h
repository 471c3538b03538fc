#pragma once

#include <memory>

class QThread;

// Reads the system's font list on a worker thread while the panel's QML loads. The first text
// the panel lays out would otherwise make fontconfig read its configuration and Qt list every
// installed font on the GUI thread before the first frame (about 7 % of the panel's start).
// Only that list is shared between threads: Qt keeps its font engines per thread, so the
// worker loads no font. The GUI thread waits for the worker only if it reaches its first text
// first.
class FontWarmUp {
public:
    // Starts the worker. The QGuiApplication must exist (its platform provides the fonts).
    FontWarmUp();
    // Waits for the worker, which holds no lock once its list is read.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the font list has been read.
    void wait();

private:
    std::unique_ptr<QThread> m_thread;
};

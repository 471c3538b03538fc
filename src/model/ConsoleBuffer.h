#pragma once

#include "terminal/OutputDecoder.h"
#include "terminal/TerminalEmulator.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clipboard;
class ConsoleLines;

// The console's text: a command's bytes are decoded, applied to the screen model and brought to
// the rows of `ConsoleLines`; the app's own lines (headers, footers, messages) are written to the
// same screen. The command session feeds it and flushes it; the trackers of questions,
// downloads and failures read its lines. Owned by the command session.
class ConsoleBuffer : public QObject {
    Q_OBJECT

public:
    // The console's text is trimmed to this many UTF-8 bytes, keeping the newest lines.
    static constexpr qsizetype limit = 500000;

    explicit ConsoleBuffer(std::shared_ptr<Clipboard> clipboard, QObject* parent = nullptr);

    // The console as rows, changed by what each change of the screen changed.
    ConsoleLines* lines() const { return m_lines; }

    // A command's output starts: what an earlier one left undecoded is dropped.
    void beginOutput(OutputDecoder::Source source);
    // The command's output comes from a terminal (not a pipe).
    bool fromTerminal() const { return m_decoder.source() == OutputDecoder::Source::Terminal; }
    void receive(const QByteArray& bytes) { m_decoder.receive(bytes); }
    // Shows what has arrived (`final`: everything, the command has ended). Returns the
    // detectors' copy of the whole lines it brought (possibly empty) when it showed anything.
    std::optional<QString> flush(bool final);
    // Output received but not yet shown: text held inside an escape sequence, undecoded bytes.
    QByteArray pending() const { return m_decoder.pending(); }

    // Writes `text` (terminal output: control characters act) below what is there.
    void append(const QString& text);
    // The screen becomes `text` alone, split at each "\n", the cursor at its end.
    void replace(const QString& text);
    // Drops the line breaks after the last line with text and puts the cursor at its end: what
    // a command left where its cursor stood does not push what follows down.
    void endAtLastLine();
    // Empties the screen and drops what was received and not yet shown.
    void clear();

    // The console text, lines joined with "\n". Rendered when asked for, not on every flush: the
    // view shows `lines`, and a flush must not cost the size of the console.
    const QString& output() const;
    // The last `count` lines joined with "\n", for the detectors that read the console's end.
    QString tail(qsizetype count) const;
    // The last line with text, read from the end of the console.
    QString lastNonEmptyLine() const;

Q_SIGNALS:
    // The text changed: `output` is rendered again when next read.
    void outputChanged();

private:
    void show();

    OutputDecoder m_decoder;
    TerminalEmulator m_terminal;
    ConsoleLines* m_lines;
    mutable QString m_output;
    mutable bool m_outputStale = false;
};

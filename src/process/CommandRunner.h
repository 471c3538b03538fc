#pragma once

#include "process/Environment.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Runs one program as a child process, on a pseudo-terminal or on a pipe, and streams what it
// prints back to the thread that owns the runner. A runner runs at most one program in its life.
class CommandRunner : public QObject {
    Q_OBJECT
public:
    using OutputHandler = std::function<void(const QByteArray& chunk)>;
    using CompletionHandler = std::function<void(int status, bool cancelled)>;

    // Status reported when no process could be started.
    static constexpr int NotStartedStatus = 127;
    // Status reported when the child ran but how it ended cannot be known (it could not be
    // reaped); never 0, so that an unknown end is not taken for success.
    static constexpr int UnknownStatus = -1;
    // Window size of the terminal a child sees in pseudo-terminal mode, unless told otherwise.
    static constexpr int TerminalRows = 24;
    static constexpr int TerminalColumns = 80;
    // Largest chunk handed to the output handler.
    static constexpr int ReadBufferSize = 8192;

    explicit CommandRunner(QObject* parent = nullptr);
    // Returns at once. A child still running is stopped as by cancel() and reaped in the
    // background; the handlers of the run are not called any more.
    ~CommandRunner() override;

    // Starts the program and returns at once. Handlers run on the thread that owns this object
    // (the main thread), output chunks in order, completion exactly once and last.
    // Pseudo-terminal mode when usePTY is set and no output file is given, pipe mode otherwise.
    void run(const QString& executable, const QStringList& arguments,
             const Environment& environment, const std::optional<QString>& standardOutputFile,
             bool usePTY, OutputHandler output, CompletionHandler completion);
    // Writes the text to the child's terminal; only in pseudo-terminal mode while the child
    // runs. Never reaches a descriptor the run has closed; gives up rather than block for long.
    void send(const QString& text);
    // The window size the child's terminal reports: the size it starts with when called before
    // run(), and a change (the kernel sends the child SIGWINCH) while it runs. Values below 1
    // or above 9999 are clamped. Pipe mode has no window and ignores it.
    void setTerminalSize(int rows, int columns);
    // Stops the child's process group: SIGINT now, SIGTERM after 3 s, SIGKILL after 6 s, none
    // once the child has been reaped. Any thread, any number of times, also before the start.
    void cancel();

private:
    struct Shared;

    static void work(const std::shared_ptr<Shared>& shared);
    void deliverOutput(const QByteArray& chunk);
    void deliverCompletion(int status, bool cancelled);

    std::shared_ptr<Shared> m_shared;
    OutputHandler m_output;
    CompletionHandler m_completion;
    bool m_started = false;
};

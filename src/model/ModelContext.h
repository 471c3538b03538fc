#pragma once

#include "console/ConsoleText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What an area of the model may ask of the rest: the command session's job queue (one command at
// a time, its console) and the few operations that cross areas. The root model implements it; an
// area never reaches into another area's state.
class ModelContext {
public:
    using Completion = std::function<void(int status, bool cancelled)>;
    // Receives what the command wrote to its output file: read only after a success (exit 0,
    // not stopped), nothing when it could not be read.
    using OutputCompletion =
        std::function<void(int status, bool cancelled, const std::optional<QByteArray>& output)>;

    virtual ~ModelContext() = default;

    // --- the command session
    // Homebrew was found and no command runs or waits: a new command would start. Inside a
    // completion it is true as well: what the completion asks for is queued as its follow-up
    // and starts once the completion has returned.
    virtual bool canRun() const = 0;
    // Queues `brew` with `arguments`; ignored unless canRun(). Standard output goes to
    // `standardOutputFile` when given (no terminal), else everything goes to the console.
    // `preserveOutput` appends below the console instead of starting it afresh.
    virtual void execute(const QStringList& arguments,
                         const std::optional<QString>& standardOutputFile, bool preserveOutput,
                         Completion completion) = 0;
    // Runs `brew` with standard output to a fresh private temporary file named with `prefix`
    // and `suffix`, removed once the completion has run. When no file can be made, the reason
    // goes to the console and the completion gets CommandRunner::NotStartedStatus at once.
    virtual void executeToFile(const QStringList& arguments, const QString& prefix,
                               const QString& suffix, bool preserveOutput,
                               OutputCompletion completion) = 0;
    // Like executeToFile, but `read` takes the output on a worker thread while the command still
    // counts as running, so a large document never holds up the GUI thread and no other command
    // starts before its result is in. `read` runs only when the command succeeded and its file
    // could be read; it keeps what it decodes where the completion finds it (executeAndDecode
    // below does that with a typed value). The completion runs on the GUI thread.
    using Reader = std::function<void(const QByteArray& output)>;
    virtual void executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                                      const QString& suffix, bool preserveOutput, Reader read,
                                      Completion completion) = 0;
    // `decode` must be safe to call from any thread (a pure parser); its result reaches
    // `completion` on the GUI thread, nothing when the command failed or its file was unreadable.
    template <typename T>
    using DecodedCompletion =
        std::function<void(int status, bool cancelled, std::optional<T> value)>;
    template <typename T>
    void executeAndDecode(const QStringList& arguments, const QString& prefix,
                          const QString& suffix, bool preserveOutput,
                          T (*decode)(const QByteArray&), DecodedCompletion<T> completion) {
        auto [read, done] = decoding(decode, std::move(completion));
        executeToFileDecoded(arguments, prefix, suffix, preserveOutput, std::move(read),
                             std::move(done));
    }

    // --- silent jobs: never on the console, the status line or `busy`
    // A silent job may start now: Homebrew found, and no command runs or waits.
    virtual bool canRunSilently() const = 0;
    // Runs `brew` as a silent job with its output file decoded like executeToFileDecoded's. It
    // yields to the user: a command asked for while it runs stops it (its completion then sees
    // `cancelled`) and starts once it has ended. Ignored unless canRunSilently().
    virtual void executeSilently(const QStringList& arguments, const QString& prefix,
                                 const QString& suffix, Reader read, Completion completion) = 0;
    template <typename T>
    void executeSilentlyAndDecode(const QStringList& arguments, const QString& prefix,
                                  const QString& suffix, T (*decode)(const QByteArray&),
                                  DecodedCompletion<T> completion) {
        auto [read, done] = decoding(decode, std::move(completion));
        executeSilently(arguments, prefix, suffix, std::move(read), std::move(done));
    }

    // Appends text to the console through the screen model.
    virtual void append(const QString& text) = 0;
    // What a request by id acts on: the listed record `found` when `refusal` is empty;
    // otherwise nothing, with the refusal on the console.
    template <typename Record>
    std::optional<Record> admit(const Record* found, const QString& refusal) {
        if (refusal.isEmpty() && found)
            return *found;
        append(ConsoleText::messageLine(refusal));
        return std::nullopt;
    }
    // The console as shown.
    virtual QString consoleText() const = 0;
    // Marks the last command as failed with `status` as the status line.
    virtual void reportFailure(const QString& status) = 0;
    // Where `brew` is; empty while Homebrew is not found.
    virtual QString brewPath() const = 0;

    // --- across areas
    // A package as a row names it: its kind text and the name a command is given.
    struct ListedPackage {
        QString kind;
        QString token;
    };
    // The package whose row id is `id` in the installed list, the outdated list or the search
    // results; nothing when no list holds it.
    virtual std::optional<ListedPackage> listedPackage(const QString& id) const = 0;
    // After an own command that may have changed the installed set: both lists are stale, and a
    // loaded installed list reads itself again once nothing runs.
    virtual void markPackageListsStale() = 0;
    virtual void markInventoryStale() = 0;
    virtual void checkUpdates(bool preserveOutput) = 0;
    virtual void refreshInstalled(bool preserveOutput) = 0;
    // Puts `text` into the console's command line as a fresh draft and asks for focus.
    virtual void draftConsoleInput(const QString& text) = 0;

private:
    // The worker writes the decoded value into a slot the completion shares; the completion
    // reads it on the GUI thread only after the worker has been joined.
    template <typename T>
    static std::pair<Reader, Completion> decoding(T (*decode)(const QByteArray&),
                                                  DecodedCompletion<T> completion) {
        auto value = std::make_shared<std::optional<T>>();
        Reader read = [value, decode](const QByteArray& output) { *value = decode(output); };
        Completion done = [value, completion = std::move(completion)](int status, bool cancelled) {
            completion(status, cancelled, std::exchange(*value, std::nullopt));
        };
        return {std::move(read), std::move(done)};
    }
};

// Commands whose output file is decoded off the GUI thread: Homebrew's JSON for thousands of
// packages takes longer to read than a frame lasts, so a worker reads the file and decodes it
// while the command still counts as running. The command ends (busy false, status, footer) once
// the worker is done, so nothing else starts between the child's exit and the completion, as for
// a command without a decoder. Silent jobs decode the same way.
#include "model/CommandSession.h"

#include "platform/TemporaryFile.h"
#include "process/CommandRunner.h"

namespace {

// The completion owns the file: it is removed after the completion, or with the closure when the
// session goes first (the decoder drops what it had not delivered).
ModelContext::Completion removingAfter(std::shared_ptr<TemporaryFile> file,
                                       ModelContext::Completion completion) {
    return
        [file = std::move(file), completion = std::move(completion)](int status, bool cancelled) {
            completion(status, cancelled);
            file->remove();
        };
}

} // namespace

CommandSession::Settle CommandSession::decodeOffThread(std::shared_ptr<TemporaryFile> file,
                                                       ModelContext::Reader read) {
    return [this, file = std::move(file), read = std::move(read)](int status, bool cancelled,
                                                                  std::function<void()> finish) {
        if (status != 0 || cancelled) {
            finish();
            return;
        }
        // The worker only reads the file, which nothing changes until the completion, and
        // writes where the reader keeps its value, which the completion reads only after the
        // worker has been joined.
        m_decoder.start(
            [file, read] {
                const std::optional<QByteArray> output = file->readAll();
                if (output)
                    read(*output);
                return output.has_value();
            },
            [finish = std::move(finish)](bool) { finish(); });
    };
}

void CommandSession::executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                                          const QString& suffix, bool preserveOutput,
                                          ModelContext::Reader read,
                                          ModelContext::Completion completion) {
    if (!canRun())
        return;
    std::shared_ptr<TemporaryFile> file = createOutputFile(prefix, suffix);
    if (!file) {
        completion(CommandRunner::NotStartedStatus, false);
        return;
    }
    enqueue({arguments, file->path(), preserveOutput, false,
             removingAfter(file, std::move(completion)), decodeOffThread(file, std::move(read))});
}

void CommandSession::executeSilently(const QStringList& arguments, const QString& prefix,
                                     const QString& suffix, ModelContext::Reader read,
                                     ModelContext::Completion completion) {
    if (!canRunSilently())
        return;
    // A silent job that cannot even start is as silent as one that fails.
    std::shared_ptr<TemporaryFile> file = createOutputFile(prefix, suffix, true);
    if (!file)
        return;
    enqueue({arguments, file->path(), false, true, removingAfter(file, std::move(completion)),
             decodeOffThread(file, std::move(read))});
}

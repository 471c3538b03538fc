// Commands whose output file is decoded off the GUI thread: Homebrew's JSON for thousands of
// packages takes longer to read than a frame lasts, so a worker reads the file and decodes it
// while the command still counts as running. The command ends (busy false, status, footer) once
// the result is back on this thread, so nothing else starts between the child's exit and the
// completion, as for a command without a decoder.
#include "model/CommandSession.h"

#include "platform/TemporaryFile.h"
#include "process/CommandRunner.h"

void CommandSession::executeToFileDecoded(const QStringList& arguments, const QString& prefix,
                                          const QString& suffix, bool preserveOutput,
                                          ModelContext::Decoder decode,
                                          ModelContext::DecodedCompletion completion) {
    std::shared_ptr<TemporaryFile> file = createOutputFile(prefix, suffix);
    if (!file) {
        completion(CommandRunner::NotStartedStatus, false, {});
        return;
    }
    // Filled by the worker's result before the completion runs; both live on this thread.
    auto decoded = std::make_shared<ModelContext::Decoded>();
    // The closures own the file: it is removed after the completion, or with the closures when
    // the session goes first (the decoder drops what it had not delivered).
    execute(
        arguments, file->path(), preserveOutput,
        [file, decoded, completion = std::move(completion)](int status, bool cancelled) {
            completion(status, cancelled, std::move(*decoded));
            file->remove();
        },
        [this, file, decoded, decode = std::move(decode)](int status, bool cancelled,
                                                          std::function<void()> finish) {
            if (status != 0 || cancelled) {
                finish();
                return;
            }
            // The worker only reads the file, which nothing changes until the completion.
            m_decoder.start(
                [file, decode] {
                    const std::optional<QByteArray> output = file->readAll();
                    return output ? decode(*output) : ModelContext::Decoded();
                },
                [decoded, finish = std::move(finish)](ModelContext::Decoded value) {
                    *decoded = std::move(value);
                    finish();
                });
        });
}

// The one-command-at-a-time pipeline: starting a `brew` child, turning its bytes into console
// text ten times a second, and closing the run with a status line.
#include "model/BrewModel.h"

#include "console/DownloadProgress.h"
#include "console/RecoveryHintDetector.h"
#include "process/AskpassBroker.h"
#include "process/CommandRunner.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr int flushIntervalMs = 100;
// Bounds how far escapeSafeCount looks back, so an escape sequence that never ends can hold back
// at most 24 bytes of output.
constexpr qsizetype escapeLookBack = 24;
constexpr qsizetype utf8LookBack = 4;
constexpr char esc = 0x1b;

// Bytes of `bytes` that can be decoded now: an incomplete UTF-8 character at the end waits.
qsizetype utf8SafeCount(const QByteArray& bytes, qsizetype n) {
    // Walks back to the last lead byte and compares the length it announces with the bytes
    // present. For E2 82 the lead is found at k = 2 but needs 3, so both bytes wait; once AC
    // arrives, 3 is not more than 3 and all are released.
    for (qsizetype k = 1; k <= utf8LookBack && k <= n; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[n - k]);
        if (byte >= 0x80 && byte <= 0xBF)
            continue; // continuation byte: keep looking for the lead byte
        qsizetype needed = 1;
        if (byte >= 0xF0)
            needed = 4;
        else if (byte >= 0xE0)
            needed = 3;
        else if (byte >= 0xC0)
            needed = 2;
        return needed > k ? n - k : n;
    }
    // No lead byte within reach: the bytes are malformed rather than unfinished, so waiting would
    // not help and the decoder replaces them.
    return n;
}

// The escape-free copy the line-oriented detectors read: cursor-to-column and
// previous-line sequences start lines, every other control sequence goes.
QString cleanForDetectors(QString text) {
    static const QRegularExpression lineStart(QStringLiteral("\x1b\\[[0-9]*[GF]"));
    static const QRegularExpression controlSequence(QStringLiteral("\x1b\\[[0-?]*[ -/]*[@-~]"));
    if (text.contains(QLatin1Char(esc))) {
        // Must run before the general removal, whose pattern matches these sequences too and would
        // join redrawn lines into one.
        text.replace(lineStart, QStringLiteral("\n"));
        text.remove(controlSequence);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

QString BrewModel::consoleTime(const QDateTime& when) {
    // The long time format is the locale's style with seconds; it ends in the time zone, which
    // the console does not show.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // A pattern such as `h:mm:ss AP tttt` becomes `h:mm:ss AP `, and trimming removes the last
    // space. A space is put in so that a zone in the middle would not glue its neighbours
    // together.
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(when.time(), format.trimmed());
}

void BrewModel::append(const QString& text) {
    if (text.isEmpty())
        return;
    m_terminal.feed(text);
    m_terminal.trim(limit);
    setOutput(m_terminal.render());
}

// May be called repeatedly: execute, stop and finishCommand all do, and later calls find nothing
// to release.
void BrewModel::releaseAskpass() {
    if (!m_askpass)
        return;
    m_askpass->cleanup();
    m_askpass.reset();
}

// Starts one command and returns at once; the result arrives through finishCommand. When refused,
// it returns silently and `completion` is never called. State of the previous run is cleared
// first, then the header is written, and only then is the child started.
void BrewModel::execute(const QStringList& arguments,
                        const std::optional<QString>& standardOutputFile, bool preserveOutput,
                        Completion completion) {
    if (!m_ready || m_busy || !m_brewPath)
        return;

    setUninstallCandidate(std::nullopt);
    setBusy(true);
    setStopping(false);
    setFailed(false);
    setExitCode(std::nullopt);
    setAwaitingInput(false);
    setPromptText(QString());
    clearDownload();
    setRecovery(std::nullopt);
    setAwaitingPassword(false);
    setPasswordDraft(QString());
    releaseAskpass();

    m_lastArguments = arguments;
    setStarted(QDateTime::currentDateTime());
    setFinished(QDateTime());
    // The joined text is for display only; the runner receives the argument list itself.
    setCommand(QStringLiteral("brew ") + arguments.join(QLatin1Char(' ')));
    setStatus(QStringLiteral("Running"));
    // Bytes or a half line left from an earlier run would otherwise appear below the new header.
    m_pending.clear();
    m_cleanRemainder.clear();

    const QString header = QStringLiteral("[%1] $ %2\n").arg(consoleTime(m_started), m_command);
    if (preserveOutput) {
        // Output of the new command starts at the left margin below its header, as it does on a
        // fresh console.
        append(QStringLiteral("\r\n") + header + QLatin1Char('\r'));
    } else {
        m_terminal.reset();
        m_terminal.seed(header);
        setOutput(m_terminal.render());
    }

    m_activity = m_services.activity->begin(QStringLiteral("Homebrew maintenance"));
    m_runner = std::make_unique<CommandRunner>();
    // With an output file there is no terminal, which also rules out the password helper below and
    // makes flush convert line breaks.
    m_usingPTY = !standardOutputFile.has_value();

    // A copy, so that SUDO_ASKPASS reaches this child only and does not stay in m_environment for
    // later commands.
    Environment childEnvironment = m_environment;
    if (m_usingPTY && commandMayNeedAdminPassword(arguments)) {
        QString error;
        m_askpass = AskpassBroker::create(&error);
        if (m_askpass) {
            childEnvironment.insert(QStringLiteral("SUDO_ASKPASS"), m_askpass->helperPath());
            // The pointer turns null when the model is destroyed, so a late password request does
            // nothing.
            QPointer<BrewModel> self = this;
            m_askpass->startWatching([self] {
                if (self)
                    self->handlePasswordRequest();
            });
        }
    }

    // Chunks from the child are only collected in m_pending; this timer moves them to the console,
    // so a burst of small writes costs one redraw per tick.
    m_outputTimer = std::make_unique<QTimer>();
    m_outputTimer->setInterval(flushIntervalMs);
    connect(m_outputTimer.get(), &QTimer::timeout, this, [this] { flush(false); });
    m_outputTimer->start();

    QPointer<BrewModel> self = this;
    m_runner->run(
        *m_brewPath, arguments, childEnvironment, standardOutputFile, m_usingPTY,
        [self](const QByteArray& chunk) {
            if (self)
                self->m_pending.append(chunk);
        },
        [self, completion = std::move(completion)](int status, bool cancelled) {
            if (self)
                self->finishCommand(status, cancelled, completion);
        });
}

// The last bytes are flushed first, while the run still counts as busy, so that the recovery check
// and the footer see the complete output. The completion comes last.
void BrewModel::finishCommand(int status, bool cancelled, const Completion& completion) {
    flush(true);
    m_outputTimer.reset();
    setExitCode(status);
    setFinished(QDateTime::currentDateTime());
    setBusy(false);
    setStopping(false);
    setAwaitingInput(false);
    setPromptText(QString());
    clearDownload();
    setAwaitingPassword(false);
    setPasswordDraft(QString());
    releaseAskpass();
    // A stopped command usually ends with a nonzero status, but it counts as cancelled, not
    // failed, and gets no recovery hint.
    setFailed(status != 0 && !cancelled);
    setStatus(cancelled     ? QStringLiteral("Cancelled")
              : status != 0 ? QStringLiteral("Needs attention")
                            : QStringLiteral("Succeeded"));
    if (m_failed) {
        if (std::optional<RecoveryHint> hint = RecoveryHintDetector::detect(m_output))
            setRecovery(hint);
    }

    // The command may have left the cursor anywhere; the footer goes right below its last line.
    QString tidy = m_output;
    // For output ending in `done` and two line breaks, `done` remains and the screen is seeded
    // with it. The line break that opens the footer then puts it directly below.
    while (tidy.endsWith(QLatin1Char('\n')) || tidy.endsWith(QLatin1Char('\r')))
        tidy.chop(1);
    m_terminal.seed(tidy);
    setOutput(m_terminal.render());
    append(QStringLiteral("\r\n[%1] %2 · Exit %3\n")
               .arg(consoleTime(m_finished), m_status, QString::number(status)));
    if (cancelled)
        append(QStringLiteral(
            "\rCompleted changes are not rolled back. Run Doctor to check Homebrew.\n"));

    // The runner is still on the call stack that delivered this completion.
    if (m_runner)
        m_runner.release()->deleteLater();
    m_activity.reset();
    // Nothing may follow this call: the model is no longer busy, so the completion can start
    // another command, and later steps would act on that new run.
    if (completion)
        completion(status, cancelled);
}

// Moves the decodable part of m_pending to the console and then feeds the detectors. A final flush
// holds nothing back, since no more bytes will come to complete a character, sequence or line.
void BrewModel::flush(bool final) {
    qsizetype n = m_pending.size();
    if (n == 0)
        return;
    // Cut back to whole characters first, then to whole escape sequences. The second cut can only
    // land on an ESC byte, which is ASCII, so it cannot split a character again.
    if (!final)
        n = escapeSafeCount(m_pending, utf8SafeCount(m_pending, n));
    if (n == 0)
        return;

    const QString text = QString::fromUtf8(m_pending.constData(), n);
    m_pending.remove(0, n);
    // A terminal normally sends `\r\n` already. Text from a pipe has bare `\n`, which would move
    // the screen model down without returning to the left margin.
    append(m_usingPTY ? text : normalizeLineBreaks(text));

    QString clean = cleanForDetectors(m_cleanRemainder + text);
    m_cleanRemainder.clear();
    if (!final) {
        // Line detectors get whole lines only: from `Fetching a\nDownlo` they see the first line,
        // while `Downlo` waits in m_cleanRemainder for the next flush.
        const qsizetype lastBreak =
            std::max(clean.lastIndexOf(QLatin1Char('\n')), clean.lastIndexOf(QLatin1Char('\r')));
        if (lastBreak < 0) {
            m_cleanRemainder = clean;
            clean.clear();
        } else {
            m_cleanRemainder = clean.mid(lastBreak + 1);
            clean.truncate(lastBreak + 1);
        }
    }

    detectPrompt();
    if (!clean.isEmpty() && m_busy && !m_stopping)
        detectDownload(clean);
    // Reads the rendered console, so it has to come after the append above.
    syncDownloadsFromGrid();
}

// Looks for the last ESC before `upTo` and cuts there if its sequence is unfinished. For `ok`,
// ESC, `[3` the ESC is at index 2, so 2 is returned and the rest waits until the final letter
// arrives.
qsizetype BrewModel::escapeSafeCount(const QByteArray& bytes, qsizetype upTo) {
    const qsizetype lowest = std::max<qsizetype>(upTo - escapeLookBack, 0);
    for (qsizetype i = upTo - 1; i >= lowest; --i) {
        if (bytes[i] != esc)
            continue;
        return isCompleteEscape(bytes, i, upTo) ? upTo : i;
    }
    return upTo;
}

// `start` is the index of an ESC and `end` is exclusive. An ESC with nothing after it is
// incomplete, as its kind is not yet known.
bool BrewModel::isCompleteEscape(const QByteArray& bytes, qsizetype start, qsizetype end) {
    if (start + 1 >= end)
        return false;
    const char c = bytes[start + 1];
    // An operating system command runs until BEL or ESC followed by a backslash, so its text may
    // contain letters that would end other sequences.
    if (c == ']') {
        for (qsizetype j = start + 2; j < end; ++j) {
            if (bytes[j] == 0x07)
                return true;
            if (bytes[j] == esc && j + 1 < end && bytes[j + 1] == '\\')
                return true;
        }
        return false;
    }
    if (c >= 0x20 && c <= 0x2F) {
        // ESC, intermediate bytes, then a final byte (such as ESC ( B): the screen model skips
        // the whole sequence, so it must arrive whole.
        for (qsizetype j = start + 2; j < end; ++j) {
            if (bytes[j] >= 0x30 && bytes[j] <= 0x7E)
                return true;
        }
        return false;
    }
    // Other kinds, such as ESC 7 or ESC M, are complete with their second byte.
    if (c != '[')
        return true;
    // Parameters such as `1;31` lie below 0x40, so the first byte from 0x40 to 0x7E is the final
    // one, like the `m` in `[1;31m`.
    for (qsizetype j = start + 2; j < end; ++j) {
        if (bytes[j] >= 0x40 && bytes[j] <= 0x7E)
            return true;
    }
    return false;
}

// Adds a carriage return only where one is lacking: `a\nb\r\nc` becomes `a\r\nb\r\nc`. `previous`
// starts as a null character, so a leading `\n` gets one too.
QString BrewModel::normalizeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            result.append(QLatin1Char('\r'));
        result.append(c);
        previous = c;
    }
    return result;
}

// Only requests the end: m_busy stays set until the runner reports back and finishCommand runs, so
// no new command can start in between. Meanwhile m_stopping keeps late output from refilling the
// downloads.
void BrewModel::stop() {
    if (!m_busy)
        return;
    setStopping(true);
    setAwaitingInput(false);
    setPromptText(QString());
    setAwaitingPassword(false);
    setPasswordDraft(QString());
    releaseAskpass();
    clearDownload();
    setRecovery(std::nullopt);
    setStatus(QStringLiteral("Stopping…"));
    if (m_runner)
        m_runner->cancel();
}

// Can be used during a run: the child goes on, output not yet flushed is dropped, and later output
// fills the empty screen. A command waiting for confirmation is dropped as well.
void BrewModel::clear() {
    m_terminal.reset();
    setOutput(QString());
    m_pending.clear();
    m_cleanRemainder.clear();
    clearDownload();
    setRecovery(std::nullopt);
    setConsoleCommandCandidate(std::nullopt);
    setConsoleCommandReason(std::nullopt);
}

void BrewModel::copy() {
    m_services.clipboard->setText(m_output + DownloadProgress::copyText(m_downloads));
}

// Yes/no questions found in the console and sudo's password requests from the askpass channel.
#include "model/CommandSession.h"

#include "console/ConsoleText.h"
#include "process/AskpassBroker.h"
#include "process/CommandRunner.h"

#include <QRegularExpression>

namespace {

// The last non-empty line of `text`, found from the end so that a long console costs only the
// length of its last lines.
QStringView lastNonEmptyLine(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && ConsoleText::isLineBreak(text[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !ConsoleText::isLineBreak(text[start - 1]))
        --start;
    return text.sliced(start, end - start);
}

} // namespace

void CommandSession::detectPrompt() {
    // A command writing to an output file has no terminal to answer on: a question in its error
    // output is Homebrew's own text, not something the user can reply to.
    if (!m_busy || m_stopping || !m_usingPTY)
        return;
    static const QRegularExpression question(
        QStringLiteral("\\[y/n\\]\\s*$|\\(y/N\\)\\s*$|\\?\\s*\\[Y/n\\]\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The last lines are enough unless all of them are empty.
    constexpr qsizetype tailLines = 64;
    const QString tail = consoleTail(tailLines);
    QStringView line = lastNonEmptyLine(tail);
    if (line.isEmpty() && m_terminal.lineCount() > tailLines)
        line = lastNonEmptyLine(output());
    if (question.match(line).hasMatch()) {
        if (!m_awaitingInput) {
            setAwaitingInput(true);
            setPromptText(line.toString());
            setJobState(BrewJob::State::AwaitingAnswer);
        }
    } else if (m_awaitingInput) {
        setAwaitingInput(false);
        setPromptText(QString());
        setJobState(BrewJob::State::Running);
    }
}

void CommandSession::answer(bool yes) {
    if (!m_busy || !m_awaitingInput)
        return;
    setAwaitingInput(false);
    setPromptText(QString());
    setJobState(BrewJob::State::Running);
    if (m_runner)
        m_runner->send(yes ? QStringLiteral("y") : QStringLiteral("n"));
}

void CommandSession::handlePasswordRequest() {
    if (!m_busy || m_stopping)
        return;
    setPasswordRejected(m_askpass && m_askpass->previousAnswerRejected());
    setAwaitingPassword(true);
    setJobState(BrewJob::State::AwaitingPassword);
}

void CommandSession::submitPassword(const QString& password) {
    if (!m_busy || !m_awaitingPassword)
        return;
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setJobState(BrewJob::State::Running);
    if (m_askpass)
        m_askpass->sendPassword(password);
    setPasswordDraft(QString());
}

void CommandSession::cancelPassword() {
    if (!m_busy || !m_awaitingPassword)
        return;
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setJobState(BrewJob::State::Running);
    if (m_askpass)
        m_askpass->declineOnce();
    setPasswordDraft(QString());
}

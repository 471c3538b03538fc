// Yes/no questions found in the console and sudo's password requests from the askpass channel.
#include "model/CommandSession.h"

#include "console/QuestionDetector.h"
#include "process/AskpassBroker.h"
#include "process/CommandRunner.h"

void CommandSession::detectPrompt() {
    // A command writing to an output file has no terminal to answer on: a question in its error
    // output is Homebrew's own text, not something the user can reply to.
    if (!m_busy || m_stopping || !m_console->fromTerminal())
        return;
    const QString line = m_console->lastNonEmptyLine();
    if (QuestionDetector::isQuestion(line)) {
        if (!m_awaitingInput) {
            setAwaitingInput(true);
            setPromptText(line);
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
}

void CommandSession::cancelPassword() {
    if (!m_busy || !m_awaitingPassword)
        return;
    setAwaitingPassword(false);
    setPasswordRejected(false);
    setJobState(BrewJob::State::Running);
    if (m_askpass)
        m_askpass->declineOnce();
}

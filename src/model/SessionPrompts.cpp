// Yes/no questions found in the console and sudo's password requests from the askpass channel.
#include "model/CommandSession.h"

#include "console/QuestionDetector.h"
#include "process/AskpassBroker.h"
#include "process/CommandRunner.h"

void CommandSession::detectPrompt() {
    // A command writing to an output file has no terminal to answer on: a question in its error
    // output is Homebrew's own text, not something the user can reply to.
    BrewJob* job = runningJob();
    if (!job || job->stopping() || !m_console->fromTerminal())
        return;
    const QString line = m_console->lastNonEmptyLine();
    // A job asked already keeps its first text while more of the same line arrives.
    if (QuestionDetector::isQuestion(line))
        job->ask(line);
    else if (job->awaitingAnswer())
        job->resume();
}

// The hooks below are reached through the running job, which calls each only in the state it
// fits.
void CommandSession::answer(bool yes) {
    if (BrewJob* job = runningJob())
        job->resume();
    if (m_runner)
        m_runner->send(yes ? QStringLiteral("y") : QStringLiteral("n"));
}

void CommandSession::handlePasswordRequest() {
    if (BrewJob* job = runningJob())
        job->requestPassword(m_askpass && m_askpass->previousAnswerRejected());
}

void CommandSession::submitPassword(const QString& password) {
    if (BrewJob* job = runningJob())
        job->resume();
    if (m_askpass)
        m_askpass->sendPassword(password);
}

void CommandSession::cancelPassword() {
    if (BrewJob* job = runningJob())
        job->resume();
    if (m_askpass)
        m_askpass->declineOnce();
}

/*
 * Keeps a command's state and guards each change to it. The user's hooks only check the state and
 * forward to the session's controls; the state moves when the session calls back. Those calls go
 * through moveTo(), which refuses once the job is stopping or ended, while finish() also accepts a
 * stopping job and sets the end state.
 */
#include "model/BrewJob.h"

BrewJob::BrewJob(const QStringList& arguments, Controls controls, Visibility visibility,
                 QObject* parent)
    : QObject(parent), m_arguments(arguments), m_controls(std::move(controls)),
      m_visibility(visibility) {}

QString BrewJob::command() const {
    return QStringLiteral("brew ") + m_arguments.join(QLatin1Char(' '));
}

void BrewJob::answer(bool yes) {
    // An empty std::function throws when called, so a job may leave out controls it doesn't
    // support.
    if (m_state == State::AwaitingAnswer && m_controls.answer)
        m_controls.answer(yes);
}

void BrewJob::submitPassword(const QString& password) {
    if (m_state == State::AwaitingPassword && m_controls.submitPassword)
        m_controls.submitPassword(password);
}

void BrewJob::cancelPassword() {
    if (m_state == State::AwaitingPassword && m_controls.cancelPassword)
        m_controls.cancelPassword();
}

void BrewJob::cancel() {
    if (active() && m_state != State::Stopping && m_controls.cancel)
        m_controls.cancel();
}

void BrewJob::resume() {
    moveTo(State::Running);
}

void BrewJob::ask(const QString& question) {
    // A job still in Starting ignores questions too, so resume() has to come first.
    if (m_state == State::Running)
        moveTo(State::AwaitingAnswer, question);
}

void BrewJob::requestPassword(bool afterRejection) {
    moveTo(State::AwaitingPassword, {}, afterRejection);
}

void BrewJob::beginStopping() {
    moveTo(State::Stopping);
}

void BrewJob::moveTo(State state, const QString& question, bool passwordRejected) {
    if (!active() || m_state == State::Stopping)
        return;
    // A second password request after a rejection keeps the state, so only passwordRejectedChanged
    // is emitted.
    const bool changed = m_state != state;
    m_state = state;
    // The texts change before the state announces itself, so a view that reacts to the state
    // reads the new ones.
    setQuestion(question);
    setPasswordRejected(passwordRejected);
    if (changed)
        Q_EMIT stateChanged();
}

void BrewJob::setQuestion(const QString& question) {
    if (m_question == question)
        return;
    m_question = question;
    Q_EMIT questionChanged();
}

void BrewJob::setPasswordRejected(bool rejected) {
    if (m_passwordRejected == rejected)
        return;
    m_passwordRejected = rejected;
    Q_EMIT passwordRejectedChanged();
}

void BrewJob::finish(int exitCode, bool cancelled) {
    if (!active())
        return;
    // The result and end state are stored before any signal, so handlers read final values and a
    // nested finish() returns at once.
    m_exitCode = exitCode;
    m_ended = QDateTime::currentDateTime();
    // Cancelling outranks the exit code: a stopped command that exits with 0 is still Cancelled.
    m_state = cancelled ? State::Cancelled : exitCode == 0 ? State::Succeeded : State::Failed;
    setQuestion({});
    setPasswordRejected(false);
    Q_EMIT stateChanged();
    Q_EMIT finished();
}

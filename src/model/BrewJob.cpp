#include "model/BrewJob.h"

BrewJob::BrewJob(const QStringList& arguments, Controls controls, Visibility visibility,
                 QObject* parent)
    : QObject(parent), m_arguments(arguments), m_controls(std::move(controls)),
      m_visibility(visibility) {}

QString BrewJob::command() const {
    return QStringLiteral("brew ") + m_arguments.join(QLatin1Char(' '));
}

void BrewJob::answer(bool yes) {
    if (m_state == State::AwaitingAnswer && m_controls.answer)
        m_controls.answer(yes);
}

void BrewJob::submitPassword(const QString& password) {
    if (m_state == State::AwaitingPassword && m_controls.submitPassword)
        m_controls.submitPassword(password);
}

void BrewJob::cancel() {
    if (active() && m_state != State::Stopping && m_controls.cancel)
        m_controls.cancel();
}

void BrewJob::setState(State state) {
    if (!active() || isEnd(state) || m_state == state)
        return;
    // A job being stopped stays so until it ends: a question or a password request that
    // arrives meanwhile is not offered.
    if (m_state == State::Stopping)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void BrewJob::finish(int exitCode, bool cancelled) {
    if (!active())
        return;
    m_exitCode = exitCode;
    m_ended = QDateTime::currentDateTime();
    m_state = cancelled ? State::Cancelled : exitCode == 0 ? State::Succeeded : State::Failed;
    Q_EMIT stateChanged();
    Q_EMIT finished();
}

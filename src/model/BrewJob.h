#pragma once

#include "model/DownloadListModel.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// One Homebrew command from its start to its end: what runs, where it stands, how it ended, and
// the user's hooks into it (answer a question, give sudo its password, cancel). The command
// session creates one per command it runs and moves it through its states; the views bind to
// `model.session.currentJob` for everything about the command (its question, its password
// request, whether it is stopping) and call its hooks. A job never runs again: a follow-up is a
// job of its own, queued by the area that reads this one's result. A silent job (the background
// update check) has no console, no status line and no hooks but cancel.
class BrewJob : public QObject {
    Q_OBJECT

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // Still going: neither succeeded, failed nor cancelled.
    Q_PROPERTY(bool active READ active NOTIFY stateChanged)
    // The state as plain flags, so that a view binds to what it shows without naming states.
    Q_PROPERTY(bool awaitingAnswer READ awaitingAnswer NOTIFY stateChanged)
    Q_PROPERTY(bool awaitingPassword READ awaitingPassword NOTIFY stateChanged)
    Q_PROPERTY(bool stopping READ stopping NOTIFY stateChanged)
    // Ended with a non-zero exit code, not by a stop.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // The yes/no question Homebrew asked, as its console line reads; empty unless awaiting an
    // answer.
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    // The password request being shown follows a password sudo did not accept.
    Q_PROPERTY(bool passwordRejected READ passwordRejected NOTIFY passwordRejectedChanged)
    Q_PROPERTY(bool silent READ silent CONSTANT)
    Q_PROPERTY(QStringList arguments READ arguments CONSTANT)
    // "brew <arguments>", as the console's header shows it.
    Q_PROPERTY(QString command READ command CONSTANT)
    Q_PROPERTY(QDateTime started READ started CONSTANT)
    Q_PROPERTY(QDateTime ended READ ended NOTIFY finished)
    Q_PROPERTY(bool hasExitCode READ hasExitCode NOTIFY finished)
    Q_PROPERTY(int exitCode READ exitCode NOTIFY finished)
    // The files this command downloads, while it runs (emptied at its end).
    Q_PROPERTY(DownloadListModel* downloads READ downloads CONSTANT)

public:
    enum class State {
        Starting,
        Running,
        AwaitingAnswer,
        AwaitingPassword,
        Stopping,
        Succeeded,
        Failed,
        Cancelled
    };
    Q_ENUM(State)

    // What the job's hooks do; the session that runs the job supplies them.
    struct Controls {
        std::function<void(bool yes)> answer;
        std::function<void(const QString& password)> submitPassword;
        std::function<void()> cancelPassword;
        std::function<void()> cancel;
    };

    enum class Visibility { Shown, Silent };
    BrewJob(const QStringList& arguments, Controls controls, Visibility visibility,
            QObject* parent = nullptr);

    State state() const { return m_state; }
    bool active() const { return !isEnd(m_state); }
    bool awaitingAnswer() const { return m_state == State::AwaitingAnswer; }
    bool awaitingPassword() const { return m_state == State::AwaitingPassword; }
    bool stopping() const { return m_state == State::Stopping; }
    bool failed() const { return m_state == State::Failed; }
    const QString& question() const { return m_question; }
    bool passwordRejected() const { return m_passwordRejected; }
    bool silent() const { return m_visibility == Visibility::Silent; }
    const QStringList& arguments() const { return m_arguments; }
    QString command() const;
    const QDateTime& started() const { return m_started; }
    const QDateTime& ended() const { return m_ended; }
    bool hasExitCode() const { return m_exitCode.has_value(); }
    int exitCode() const { return m_exitCode.value_or(0); }
    DownloadListModel* downloads() const { return m_downloads; }

    // Answers the question the command asks; ignored unless it awaits an answer.
    Q_INVOKABLE void answer(bool yes);
    // Hands the typed password to sudo once; ignored unless it awaits a password. The view keeps
    // the text it is typed into and passes it here only when the user submits it.
    Q_INVOKABLE void submitPassword(const QString& password);
    // Declines the password request (sudo then gives up, and so does the command); ignored
    // unless it awaits a password.
    Q_INVOKABLE void cancelPassword();
    // Stops the command as Stop does; ignored once it has ended.
    Q_INVOKABLE void cancel();

    // --- for the session that runs the job; each is ignored once the job has ended, and a job
    // being stopped stays so until it ends (a question or a password request that arrives
    // meanwhile is not offered).
    // The command runs (again): started, or its question or password request is settled.
    void resume();
    // Homebrew asks `question`; taken only while the job simply runs (a password request being
    // shown is not hidden by output that looks like a question).
    void ask(const QString& question);
    // sudo asks for a password, after a rejected one when `afterRejection`.
    void requestPassword(bool afterRejection);
    // Stop was pressed; the command is on its way out.
    void beginStopping();
    // The command has ended: the state follows from the exit code and whether it was stopped,
    // `finished` is emitted once.
    void finish(int exitCode, bool cancelled);

    static bool isEnd(State state) {
        return state == State::Succeeded || state == State::Failed || state == State::Cancelled;
    }

Q_SIGNALS:
    void stateChanged();
    void questionChanged();
    void passwordRejectedChanged();
    void finished();

private:
    // Moves to `state` (never an end) with what that state shows: the question while awaiting
    // an answer, the rejection while awaiting a password.
    void moveTo(State state, const QString& question = {}, bool passwordRejected = false);
    void setQuestion(const QString& question);
    void setPasswordRejected(bool rejected);

    QStringList m_arguments;
    Controls m_controls;
    Visibility m_visibility;
    State m_state = State::Starting;
    QString m_question;
    bool m_passwordRejected = false;
    QDateTime m_started = QDateTime::currentDateTime();
    QDateTime m_ended;
    std::optional<int> m_exitCode;
    DownloadListModel* m_downloads = new DownloadListModel(this);
};

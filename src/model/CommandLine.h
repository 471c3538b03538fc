#pragma once

#include "model/ModelContext.h"
#include "platform/Observable.h"

#include <QObject>
#include <QStringList>

// The console's command line: the typed text, its history, and the confirmation a typed command
// that can change the system waits for. Exposed as `model.commandLine`.
class CommandLine : public QObject {
    Q_OBJECT

    Q_PROPERTY(
        QString consoleInput READ consoleInput WRITE setConsoleInput NOTIFY consoleInputChanged)
    // Set when an action wants the command line focused; the view focuses it and sets it false.
    Q_PROPERTY(bool focusInputRequest READ focusInputRequest WRITE setFocusInputRequest NOTIFY
                   focusInputRequestChanged)
    Q_PROPERTY(QStringList commandHistory READ commandHistory NOTIFY commandHistoryChanged)
    // The typed command awaiting confirmation, as arguments for brew (empty when none).
    Q_PROPERTY(QStringList consoleCommandCandidate READ consoleCommandCandidate NOTIFY
                   consoleCommandCandidateChanged)
    // Why that command needs confirmation ("" when none is pending).
    Q_PROPERTY(
        QString consoleCommandReason READ consoleCommandReason NOTIFY consoleCommandReasonChanged)

public:
    // The history keeps this many lines.
    static constexpr qsizetype historyLimit = 50;

    explicit CommandLine(ModelContext& context, QObject* parent = nullptr);

    int historyIndex() const { return m_historyIndex; }
    bool hasConsoleCommand() const { return !m_consoleCommandCandidate.isEmpty(); }

    // Submits the console input: rejects characters that have no place on a brew command line,
    // records the line in the history, and runs it or asks for confirmation first. The text is
    // split into arguments for brew itself and never reaches a shell.
    Q_INVOKABLE void runConsoleInput();
    // Runs the command awaiting confirmation; ignored (the question stays) while not idle.
    Q_INVOKABLE void confirmConsoleCommand();
    // Drops the command awaiting confirmation without running it.
    Q_INVOKABLE void cancelConsoleCommand();
    // Shows the previous history line, saving the typed draft when browsing begins.
    Q_INVOKABLE void historyUp();
    // Shows the next history line, or the saved draft after the newest one.
    Q_INVOKABLE void historyDown();
    // Called for every edit made by the user: the shown text becomes an ordinary draft.
    Q_INVOKABLE void didTypeInConsoleInput();

    // Puts `text` in as a fresh draft (history browsing ends) and asks the view for focus.
    void draft(const QString& text);

Q_SIGNALS:
    void consoleInputChanged();
    void focusInputRequestChanged();
    void commandHistoryChanged();
    void consoleCommandCandidateChanged();
    void consoleCommandReasonChanged();

private:
    void runConsoleCommand(const QStringList& arguments);
    void endHistoryBrowsing();
    void showHistoryLine();
    void setPending(const QStringList& arguments, const QString& reason);

    CELLARIX_EDITABLE(QString, consoleInput, setConsoleInput);
    CELLARIX_EDITABLE(bool, focusInputRequest, setFocusInputRequest) = false;
    CELLARIX_STATE(QStringList, commandHistory, setCommandHistory);
    CELLARIX_STATE(QStringList, consoleCommandCandidate, setConsoleCommandCandidate);
    CELLARIX_STATE(QString, consoleCommandReason, setConsoleCommandReason);

private:
    ModelContext& m_context;
    int m_historyIndex = -1;
    QString m_historyDraft;
};

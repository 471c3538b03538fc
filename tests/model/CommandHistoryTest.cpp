/*
 * Checks the command line's history on its own, with a stub context standing in for the rest of
 * the model. Each test sets the input, runs it or browses with up and down, then compares the
 * stored lines, the browsing index and the input. Entries are made mostly with lines that stop at
 * a confirmation, which the helper declines, so the history fills while the context's list of
 * executed commands stays empty. The context is built before the command line that calls into it,
 * and so outlives it.
 */
#include "model/CommandLine.h"

#include <QTest>

namespace {

// The rest of the model as the command line sees it: always idle, recording what would run.
class RecordingContext final : public ModelContext {
public:
    bool canRun() const override { return true; }
    // The completion is dropped without being called, so a command recorded here does not end from
    // the caller's side. A test can look at what was started, not at what follows a result.
    void execute(const QStringList& arguments, const std::optional<QString>&, bool,
                 Completion) override {
        executed.append(arguments);
    }
    void executeToFile(const QStringList& arguments, const QString&, const QString&, bool,
                       OutputCompletion) override {
        // The four ways to run something share one list, so an empty list shows that none of them
        // was used.
        executed.append(arguments);
    }
    void executeToFileDecoded(const QStringList& arguments, const QString&, const QString&, bool,
                              Reader, Completion) override {
        executed.append(arguments);
    }
    bool canRunSilently() const override { return true; }
    void executeSilently(const QStringList& arguments, const QString&, const QString&, Reader,
                         Completion) override {
        executed.append(arguments);
    }
    // Text adds up over the whole test. The refused line is recognised by the message it leaves
    // here.
    void append(const QString& text) override { console += text; }
    QString consoleText() const override { return console; }
    void reportFailure(const QString&) override {}
    QString brewPath() const override { return QStringLiteral("/usr/bin/false"); }
    std::optional<ListedPackage> listedPackage(const QString&) const override {
        return std::nullopt;
    }
    void markPackageListsStale() override {}
    void markInventoryStale() override {}
    void checkUpdates(bool) override {}
    void refreshInstalled(bool) override {}
    void draftConsoleInput(const QString&) override {}

    QList<QStringList> executed;
    QString console;
};

} // namespace

// The command line's history at its own unit: what is kept, and browsing it with the draft.
class CommandHistoryTest : public QObject {
    Q_OBJECT

private:
    // Submits a line that only asks for confirmation and declines it: a history entry, no run.
    static void submitAndDecline(CommandLine& line, const QString& text) {
        // The order matters: running takes the text that was just set, and cancelling needs a
        // candidate to decline.
        line.setConsoleInput(text);
        line.runConsoleInput();
        // Shows that the line stopped at the confirmation. On failure QVERIFY returns from this
        // helper alone, so the calling test goes on, though it is marked as failed.
        QVERIFY(!line.consoleCommandCandidate().isEmpty());
        line.cancelConsoleCommand();
    }

private Q_SLOTS:
    void historyKeepsFiftyWithoutRepeats() {
        RecordingContext context;
        CommandLine line(context);
        submitAndDecline(line, QStringLiteral("zz"));
        // "zz" and "brew zz" are stored in the same form, "brew zz", so the second counts as a
        // repeat of the line before it.
        submitAndDecline(line, QStringLiteral("brew zz"));
        QCOMPARE(line.commandHistory(), QStringList{"brew zz"});
        submitAndDecline(line, QStringLiteral("yy"));
        // This repeat is kept, because "brew yy" lies between the two: a line is dropped when it
        // equals the newest entry, not when it occurs further back.
        submitAndDecline(line, QStringLiteral("zz"));
        QCOMPARE(line.commandHistory(), QStringList({"brew zz", "brew yy", "brew zz"}));

        // Three entries are there already, so 51 more make 54. The limit of 50 pushes out the four
        // oldest, the first three and "brew cmd1", which leaves "brew cmd2" to "brew cmd51".
        for (int i = 1; i <= 51; ++i)
            submitAndDecline(line, QStringLiteral("cmd%1").arg(i));
        QCOMPARE(line.commandHistory().size(), CommandLine::historyLimit);
        QCOMPARE(line.commandHistory().first(), QStringLiteral("brew cmd2"));
        QCOMPARE(line.commandHistory().last(), QStringLiteral("brew cmd51"));
        QVERIFY(context.executed.isEmpty());
    }

    // A refused line is not remembered; a run line is.
    void onlyAcceptedLinesAreKept() {
        RecordingContext context;
        CommandLine line(context);
        line.setConsoleInput(QStringLiteral("info wget; rm -rf ~"));
        line.runConsoleInput();
        QVERIFY(!context.console.isEmpty());
        QVERIFY(line.commandHistory().isEmpty());
        // The refused text stays in the field, so the user can correct it instead of typing it
        // again.
        QCOMPARE(line.consoleInput(), QStringLiteral("info wget; rm -rf ~"));
        line.setConsoleInput(QStringLiteral("info wget"));
        line.runConsoleInput();
        // This line runs without a confirmation. The context gets the arguments without "brew",
        // while the history below stores the line with it.
        QCOMPARE(context.executed, QList<QStringList>({{"info", "wget"}}));
        QCOMPARE(line.commandHistory(), QStringList{"brew info wget"});
        QCOMPARE(line.consoleInput(), QString());
    }

    void historyBrowsingRestoresTheDraft() {
        RecordingContext context;
        CommandLine line(context);
        line.setConsoleInput(QStringLiteral("draft"));
        line.historyUp(); // empty history
        QCOMPARE(line.consoleInput(), QStringLiteral("draft"));
        // An index of -1 means that no history entry is shown.
        QCOMPARE(line.historyIndex(), -1);

        for (const char* text : {"a1", "a2", "a3"})
            submitAndDecline(line, QString::fromLatin1(text));
        line.setConsoleInput(QStringLiteral("inst"));
        // Without a browsing position there is no saved draft to return to, so down must leave the
        // typed text alone.
        line.historyDown(); // not browsing
        QCOMPARE(line.consoleInput(), QStringLiteral("inst"));

        // The field shows the "brew" itself: a recalled line comes without it.
        const QList<std::pair<bool, QString>> steps = {
            {true, "a3"},  {true, "a2"},  {true, "a1"},    {true, "a1"}, // the oldest entry stays
            {false, "a2"}, {false, "a3"}, {false, "inst"}, {false, "inst"}, // browsing has ended
        };
        // Indexes count from the oldest entry: with three entries, 2 is "a3" and 0 is "a1". Going
        // down past 2 gives -1 and brings "inst" back.
        const QList<int> indexes = {2, 1, 0, 0, 1, 2, -1, -1};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            steps[i].first ? line.historyUp() : line.historyDown();
            QCOMPARE(line.consoleInput(), steps[i].second);
            QCOMPARE(line.historyIndex(), indexes[i]);
        }

        // An edit turns the shown line into the draft.
        line.historyUp();
        line.setConsoleInput(QStringLiteral("brew a3 x"));
        // The text is set first and then reported as typed, so the edited line is what becomes the
        // draft.
        line.didTypeInConsoleInput();
        QCOMPARE(line.historyIndex(), -1);
        line.historyDown();
        QCOMPARE(line.consoleInput(), QStringLiteral("brew a3 x"));
        // Browsing starts again at the newest entry, and the edited line is put aside until down
        // brings it back.
        line.historyUp();
        QCOMPARE(line.consoleInput(), QStringLiteral("a3"));
        line.historyDown();
        QCOMPARE(line.consoleInput(), QStringLiteral("brew a3 x"));

        // A fresh draft put in by an action ends browsing too.
        line.historyUp();
        line.draft(QStringLiteral("install wget"));
        QCOMPARE(line.historyIndex(), -1);
        QVERIFY(line.focusInputRequest());
        // If the draft from before browsing were still held, down would overwrite the new text
        // with it.
        line.historyDown();
        QCOMPARE(line.consoleInput(), QStringLiteral("install wget"));
    }
};

// Runs the tests under a QCoreApplication, without a window system. The include below brings in
// the meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(CommandHistoryTest)
#include "CommandHistoryTest.moc"

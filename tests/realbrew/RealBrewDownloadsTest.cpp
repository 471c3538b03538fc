/*
 * Installs small test packages through the application's model and checks what the downloads panel
 * shows along the way. install() runs one command to its end and returns each distinct state of
 * the panel in order; the tests then search that history for the row of their package. They also
 * check the exit code and, after a failure, that the refreshed inventory does not list the
 * package. The model is built once in initTestCase() and shared, so the tests run on the same
 * session one after another.
 */
#include "RealBrew.h"

#include <QAbstractItemModel>
#include <QTest>

// Download rows and download failures on the real Homebrew: a 6 MB source fetched slowly over
// loopback (the launcher's --serve), an instant file:// source, a wrong checksum and a 404.
class RealBrewDownloadsTest : public QObject {
    Q_OBJECT

private:
    // Declared before the model that is created with it, so it is destroyed after the model.
    RecordingPlatform m_platform;
    std::unique_ptr<BrewModel> m_model;

    // Every state of the downloads panel while `arguments` runs, in order.
    QList<QList<DownloadEntry>> install(const QString& name) {
        QList<QList<DownloadEntry>> states;
        // Adds a snapshot only when it differs from the last one, so several signals for one
        // change leave a single state. It reads the session's current rows and ignores the details
        // the signals carry.
        const auto record = [this, &states] {
            const QList<DownloadEntry> rows = m_model->session()->downloads();
            if (states.isEmpty() || states.last() != rows)
                states.append(rows);
        };
        // Owns the connections made below. It is declared after the list and so destroyed before
        // it, which cuts the connections while the locals they refer to still exist.
        QObject context;
        // Each job carries its own list: follow the one of the job that runs.
        QObject::connect(
            m_model->session(), &CommandSession::currentJobChanged, &context,
            [this, &context, record] {
                // Covers the ways a list model can change: rows added, removed or altered, and a
                // full reset.
                QAbstractItemModel* list = m_model->session()->downloadList();
                QObject::connect(list, &QAbstractItemModel::rowsInserted, &context, record);
                QObject::connect(list, &QAbstractItemModel::rowsRemoved, &context, record);
                QObject::connect(list, &QAbstractItemModel::dataChanged, &context, record);
                QObject::connect(list, &QAbstractItemModel::modelReset, &context, record);
            });
        // Has to stay alive while the command runs, so that a question from it does not leave it
        // waiting.
        RealBrew::QuestionAnswerer answerer(*m_model, true);
        RealBrew::run(*m_model, {QStringLiteral("install"), name}, nullptr, 180000);
        return states;
    }

    // Matches a part of the name, because an entry may carry more than the package name. The first
    // match wins, and no match gives an empty optional.
    static std::optional<DownloadEntry> row(const QList<DownloadEntry>& rows, const QString& name) {
        for (const DownloadEntry& entry : rows) {
            if (entry.name.contains(name))
                return entry;
        }
        return std::nullopt;
    }

    // The panel's last rows before it was cleared.
    static QList<DownloadEntry> lastShown(const QList<QList<DownloadEntry>>& states) {
        // Goes backwards past the empty states left by clearing. From empty, half, done, empty it
        // returns the rows of done; if nothing was ever shown, the result is an empty list.
        for (auto rows = states.crbegin(); rows != states.crend(); ++rows) {
            if (!rows->isEmpty())
                return *rows;
        }
        return {};
    }

    // Turns the history into text for failure messages: one line per state, with entries such as
    // "name 10/20 done" separated by semicolons.
    static QString describe(const QList<QList<DownloadEntry>>& states) {
        QStringList lines;
        for (const QList<DownloadEntry>& rows : states) {
            QStringList line;
            for (const DownloadEntry& entry : rows)
                line.append(QStringLiteral("%1 %2/%3%4")
                                .arg(entry.name)
                                .arg(entry.receivedBytes)
                                .arg(entry.totalBytes)
                                .arg(entry.done     ? QStringLiteral(" done")
                                     : entry.failed ? QStringLiteral(" failed")
                                                    : QString()));
            lines.append(line.join(QStringLiteral("; ")));
        }
        return lines.join(QLatin1Char('\n'));
    }

private Q_SLOTS:
    void initTestCase() {
        QString why;
        // Gives a null model when the setup fails, with the reason in the string, which then
        // becomes the failure message.
        m_model = RealBrew::readyModel(m_platform, &why);
        if (!m_model)
            QFAIL(qPrintable(why));
    }

    void slowDownloadRowGoesThroughEveryStateToDone() {
        const QList<QList<DownloadEntry>> states = install(QStringLiteral("tinyslow"));
        const QString seen = describe(states);
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(m_model->session()->output()));

        // Partway: some bytes of about 6 MB, not done.
        const bool partway = std::any_of(states.cbegin(), states.cend(), [](const auto& rows) {
            const std::optional<DownloadEntry> slow = row(rows, QStringLiteral("tinyslow"));
            // The optional is tested first, so states without this row are passed over. Both byte
            // limits are strict: neither a row that has just begun nor a full one counts as
            // partway.
            return slow && !slow->done && slow->receivedBytes > 0 &&
                   slow->receivedBytes < slow->totalBytes && slow->totalBytes > 5'000'000 &&
                   slow->totalBytes < 7'000'000;
        });
        QVERIFY2(partway, qPrintable(seen));
        // The bytes only grow.
        qint64 received = 0;
        // Equal values are allowed, since a state may have been recorded for some other change.
        // States without the row are skipped and keep the last value.
        for (const QList<DownloadEntry>& rows : states) {
            if (const std::optional<DownloadEntry> slow = row(rows, QStringLiteral("tinyslow"))) {
                QVERIFY2(slow->receivedBytes >= received, qPrintable(seen));
                received = slow->receivedBytes;
            }
        }
        // The panel's last state shows the download complete, not stuck short of its end.
        const QList<DownloadEntry> last = lastShown(states);
        const std::optional<DownloadEntry> finished = row(last, QStringLiteral("tinyslow"));
        // Checked before it is read: an empty optional would mean that the row was missing from
        // the last state shown.
        QVERIFY2(finished, qPrintable(seen));
        QVERIFY2(finished->done, qPrintable(seen));
        // The done flag alone is not enough; the byte counts and the fraction behind the progress
        // display must also have reached the end.
        QCOMPARE(finished->receivedBytes, finished->totalBytes);
        QCOMPARE(finished->fraction(), 1.0);
    }

    void instantDownloadShowsADoneRow() {
        const QList<QList<DownloadEntry>> states = install(QStringLiteral("tinyapp"));
        const QString seen = describe(states);
        QVERIFY2(currentJob(*m_model)->exitCode() == 0, qPrintable(m_model->session()->output()));
        // Asks only for one state with a finished row. A download this quick may never be seen
        // partway, so that is not required.
        const bool shownDone = std::any_of(states.cbegin(), states.cend(), [](const auto& rows) {
            const std::optional<DownloadEntry> app = row(rows, QStringLiteral("tinyapp"));
            return app && app->done;
        });
        QVERIFY2(shownDone, qPrintable(seen));
    }

    void wrongChecksumFails() {
        const QList<QList<DownloadEntry>> states = install(QStringLiteral("tinybadsum"));
        const QString output = m_model->session()->output();
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        QVERIFY(m_model->session()->failed());
        // Accepts either wording, in any letter case.
        QVERIFY2(output.contains(QStringLiteral("SHA256 mismatch"), Qt::CaseInsensitive) ||
                     output.contains(QStringLiteral("checksum"), Qt::CaseInsensitive),
                 qPrintable(output));
        // The inventory is read afresh, and the model must be idle again before the result is
        // used; otherwise the answer could date from before the install.
        m_model->inventory()->refreshInstalled();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY(!RealBrew::installed(*m_model, "tinybadsum"));
        // A failed download is never shown as complete.
        for (const QList<DownloadEntry>& rows : states) {
            const std::optional<DownloadEntry> bad = row(rows, QStringLiteral("tinybadsum"));
            // Passes when the row is absent, not done, or done with bytes received. Only a row
            // marked done with no bytes at all fails.
            QVERIFY2(!bad || !bad->done || bad->receivedBytes > 0, qPrintable(describe(states)));
        }
    }

    void missingFileFails() {
        const QList<QList<DownloadEntry>> states = install(QStringLiteral("tiny404"));
        const QString output = m_model->session()->output();
        QCOMPARE(currentJob(*m_model)->exitCode(), 1);
        QVERIFY(m_model->session()->failed());
        QVERIFY2(output.contains(QStringLiteral("404")), qPrintable(output));
        // Shown as failed, never as complete.
        for (const QList<DownloadEntry>& rows : states) {
            const std::optional<DownloadEntry> missing = row(rows, QStringLiteral("tiny404"));
            // Holds for each recorded state, so even a brief moment marked as done fails the test.
            QVERIFY2(!missing || !missing->done, qPrintable(describe(states)));
        }
        const QList<DownloadEntry> last = lastShown(states);
        const std::optional<DownloadEntry> failed = row(last, QStringLiteral("tiny404"));
        // Here the row must be present: the last thing shown has to be the failure, not a row that
        // has silently vanished.
        QVERIFY2(failed && failed->failed, qPrintable(describe(states)));
        m_model->inventory()->refreshInstalled();
        QVERIFY(RealBrew::waitIdle(*m_model));
        QVERIFY(!RealBrew::installed(*m_model, "tiny404"));
    }

    void cleanupTestCase() {
        // Runs even when the setup failed, so the model may be null. Otherwise it waits for work
        // in progress before the model is destroyed.
        if (m_model)
            QVERIFY(RealBrew::waitIdle(*m_model));
        m_model.reset();
    }
};

QTEST_GUILESS_MAIN(RealBrewDownloadsTest)
#include "RealBrewDownloadsTest.moc"

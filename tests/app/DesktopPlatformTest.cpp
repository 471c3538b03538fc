/*
 * Checks that showDialogMessage puts a plain-text label named dialogMessage into a Qt file dialog
 * without changing the dialog's own labels, and that a null message adds no such label.
 */
#include "app/DesktopPlatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTest>

// The desktop file dialogs show the model's message and keep their own labels.
class DesktopPlatformTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageIsShownAndLabelsStay_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
    }
    void messageIsShownAndLabelsStay() {
        QFETCH(int, mode);
        QFileDialog dialog(nullptr, QStringLiteral("Restore from Brewfile"));
        dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
        // Qt's own widget dialog is needed here: a native one has no child widgets among which the
        // label could be found.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Read after the mode is set, because the default accept label depends on it, and before
        // the message is added, so that the later comparison shows any change.
        const QString fileNameLabel = dialog.labelText(QFileDialog::FileName);
        const QString acceptLabel = dialog.labelText(QFileDialog::Accept);
        const QString message =
            QStringLiteral("Choose a Brewfile to install its formulae, casks, and taps.");

        showDialogMessage(dialog, message);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("dialogMessage"));
        QVERIFY(label);
        QCOMPARE(label->text(), message);
        // QLabel's default, AutoText, would render a message that looks like markup as rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.labelText(QFileDialog::FileName), fileNameLabel);
        QCOMPARE(dialog.labelText(QFileDialog::Accept), acceptLabel);
    }

    void noMessageAddsNothing() {
        QFileDialog dialog;
        showDialogMessage(dialog, QString());
        // The search covers the whole child tree, so a null result rules out a nested label too.
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("dialogMessage")));
    }
};

// Widgets need the QApplication that this macro creates; the guiless variant would not do.
QTEST_MAIN(DesktopPlatformTest)
#include "DesktopPlatformTest.moc"

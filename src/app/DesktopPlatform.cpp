/*
 * Supplies the services the model reaches the desktop through, each a thin adapter over Qt apart
 * from the inhibitor, which comes from the platform code. The factory at the end bundles them with
 * the terminator its caller passes in. Both file choosers configure a dialog, let the message
 * helper add its text, then share one routine that shows the dialog and turns its outcome into an
 * optional path.
 */
#include "app/DesktopPlatform.h"

#include "platform/LogindActivityInhibitor.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

void showDialogMessage(QFileDialog& dialog, const QString& message) {
    if (message.isEmpty())
        return;
    // The desktop's own dialogs have no place for a message; Qt's dialog gets a line for it
    // below its fields, and keeps every label of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The cast has to follow the option above: a native dialog has no Qt widgets, so there would
    // be no layout to find. If the layout is not a grid, the dialog still opens, without the
    // message.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Rows count from 0, so rowCount() is the first free row: in a grid of 4 rows and 3 columns
    // the label takes row 4 and spans columns 0 to 2.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

namespace {

class DesktopClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

class DesktopFileDialogs final : public FileDialogs {
public:
    std::optional<QString> chooseSaveFile(const QString& title, const QString& message,
                                          const QString& directory,
                                          const QString& proposedName) override {
        QFileDialog dialog(nullptr, title, directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(proposedName);
        showDialogMessage(dialog, message);
        return run(dialog);
    }

    std::optional<QString> chooseOpenFile(const QString& title, const QString& message,
                                          const QString& directory) override {
        QFileDialog dialog(nullptr, title, directory);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        showDialogMessage(dialog, message);
        return run(dialog);
    }

private:
    // A tray app has no window of its own in front; raise the dialog so it is not hidden
    // behind the user's other windows.
    static std::optional<QString> run(QFileDialog& dialog) {
        // Set before show(), because changing a window flag hides a widget that is already
        // visible.
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        // exec() blocks in its own event loop until the user answers. Cancelling and accepting
        // with nothing selected both come back as nullopt, so callers have one case to handle.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

PlatformServices desktopPlatformServices(std::shared_ptr<AppTerminator> terminator) {
    return {std::make_shared<LogindActivityInhibitor>(), std::make_shared<DesktopClipboard>(),
            std::make_shared<DesktopFileDialogs>(), std::make_shared<DesktopUrlOpener>(),
            std::move(terminator)};
}

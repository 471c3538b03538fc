#include "app/DesktopPlatform.h"

#include "platform/LogindActivityInhibitor.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>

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
        dialog.setLabelText(QFileDialog::FileName, message.isEmpty() ? title : message);
        return run(dialog);
    }

    std::optional<QString> chooseOpenFile(const QString& title, const QString& message,
                                          const QString& directory) override {
        QFileDialog dialog(nullptr, title, directory);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!message.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, QObject::tr("Open"));
        return run(dialog);
    }

private:
    // A tray app has no window of its own in front; raise the dialog so it is not hidden
    // behind the user's other windows.
    static std::optional<QString> run(QFileDialog& dialog) {
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class DesktopTerminator final : public AppTerminator {
public:
    void quit() override { QCoreApplication::quit(); }
};

} // namespace

PlatformServices desktopPlatformServices() {
    return {std::make_shared<LogindActivityInhibitor>(), std::make_shared<DesktopClipboard>(),
            std::make_shared<DesktopFileDialogs>(), std::make_shared<DesktopUrlOpener>(),
            std::make_shared<DesktopTerminator>()};
}

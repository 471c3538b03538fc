#include "app/AppInfo.h"
#include "app/CellarixApp.h"
#include "app/FontWarmUp.h"
#include "app/LaunchOptions.h"
#include "app/RendererChoice.h"
#include "app/Translations.h"
#include "app/TrayHost.h"
#include "platform/ShutdownNotice.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/PasswordFieldAccessible.h"

#include "BuildSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QQuickStyle>
#include <QSessionManager>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The texts of the terminal, for translation.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Cellarix)
};

} // namespace

int main(int argc, char** argv) {
    // Read before any application object exists: --help and --version work without a display.
    LaunchOptions options = LaunchOptions::read(argc, argv);
    if (options.exitNow)
        return options.exitCode;

    QApplication app(argc, argv);
    // Before the panel exists: Qt Quick alone gives a password field no name.
    QAccessible::installFactory(PasswordFieldAccessible::factory);
    RendererChoice::apply();
    QApplication::setApplicationName(AppInfo::name());
    QApplication::setApplicationVersion(AppInfo::version());
    QApplication::setOrganizationName(AppInfo::name());
    const QString appId = QString::fromUtf8(BuildSettings::appId);
    QApplication::setDesktopFileName(appId);
    // The panel is the app; closing it must not end a tray app.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const Translations translations(QLocale::system().uiLanguages());

    if (options.checkQml) {
        CellarixApp cellarix(std::move(options.config));
        const QStringList problems = cellarix.checkPanel();
        for (const QString& problem : problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        return problems.isEmpty() ? 0 : 1;
    }

    // A second launch hands over to the running instance, which opens its panel.
    SingleInstance instance(appId);
    switch (instance.claim(options.autostart ? "autostart" : "open")) {
    case SingleInstance::Role::Secondary:
        return 0;
    case SingleInstance::Role::Failed:
        std::fprintf(stderr, "cellarix: %s\n",
                     qPrintable(Text::tr("running without the single-instance check: %1")
                                    .arg(instance.errorString())));
        break;
    case SingleInstance::Role::Primary:
        // The app's D-Bus name is its id too (where there is a session bus).
        QDBusConnection::sessionBus().registerService(appId);
        break;
    }

    // Beside the panel's load, which needs the fonts only at its first text.
    const FontWarmUp fonts;
    CellarixApp cellarix(std::move(options.config));
    // Logout, `kill` and Ctrl+C are quit requests like any other: a running brew is stopped
    // first, never left behind on its own.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &cellarix,
                     [&cellarix](int number) {
                         cellarix.quitFromSystem(QStringLiteral("signal %1").arg(number));
                     });
    // So is the end of the session, as the session manager (XSMP) or logind (power off,
    // reboot) announces it.
    const auto sessionEnds = [&cellarix] {
        cellarix.quitFromSystem(QStringLiteral("the session ends"));
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &cellarix, sessionEnds);
    ShutdownNotice shutdown;
    QObject::connect(&shutdown, &ShutdownNotice::shutdownStarting, &cellarix, sessionEnds);
    QObject::connect(&instance, &SingleInstance::requestReceived, &cellarix,
                     &CellarixApp::handleLaunchRequest);
    // At login the app often starts before the panel that hosts the tray; it follows the tray
    // as it comes and goes.
    TrayHost trayHost;
    const bool tray = trayHost.available();
    cellarix.start(tray, options.autostart);
    QObject::connect(&trayHost, &TrayHost::availableChanged, &cellarix,
                     &CellarixApp::setTrayAvailable);
    // Someone who started the app from a terminal learns where it went.
    if (isatty(STDOUT_FILENO)) {
        std::puts(qPrintable(tray ? Text::tr("Cellarix is running in your system tray.")
                                  : Text::tr("Cellarix opened as a window: this desktop has no "
                                             "system tray.")));
        std::fflush(stdout);
    }
    return app.exec();
}

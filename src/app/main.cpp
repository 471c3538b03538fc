#include "app/AppInfo.h"
#include "app/CellarixApp.h"
#include "app/RendererChoice.h"
#include "app/Translations.h"
#include "platform/AutostartEntry.h"
#include "platform/SingleInstance.h"

#include "BuildSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QLocale>
#include <QQuickStyle>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

// The texts of the command line and the terminal, for translation.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Cellarix)
};

struct Options {
    ModelConfig config;
    bool autostart = false;
    bool checkQml = false;
    bool exitNow = false;
    int exitCode = 0;
};

// Reads the command line before any window system is touched, so that --help and --version
// work without a display.
Options parseCommandLine(int argc, char** argv) {
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName(AppInfo::name());
    QCoreApplication::setApplicationVersion(AppInfo::version());
    const Translations translations(QLocale::system().uiLanguages());
    QCommandLineParser parser;
    parser.setApplicationDescription(Text::tr("Tray front end for the Homebrew package manager."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption brew(QStringLiteral("brew"),
                                  Text::tr("Use this brew executable instead of the one "
                                           "found on the standard Homebrew paths."),
                                  Text::tr("path"));
    parser.addOption(brew);
    const QCommandLineOption autostart(
        {AutostartEntry::autostartArgument().mid(2), QStringLiteral("hidden")},
        Text::tr("Start hidden in the tray (the login item uses this)."));
    parser.addOption(autostart);
    const QCommandLineOption checkQml(
        QStringLiteral("check-qml"),
        Text::tr("Load the panel offscreen, print any QML error and exit: 0 when it "
                 "loaded cleanly, 1 otherwise. Used to check an installed package."));
    parser.addOption(checkQml);

    Options options;
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        options.exitNow = true;
        options.exitCode = 2;
        return options;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        options.exitNow = true;
        return options;
    }
    if (parser.isSet(version)) {
        std::printf("%s\n", qPrintable(AppInfo::versionLine()));
        options.exitNow = true;
        return options;
    }
    if (parser.isSet(brew))
        options.config.brewOverride = parser.value(brew);
    options.autostart = parser.isSet(autostart);
    options.checkQml = parser.isSet(checkQml);
    return options;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseCommandLine(argc, argv);
    if (options.exitNow)
        return options.exitCode;

    QApplication app(argc, argv);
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

    CellarixApp cellarix(std::move(options.config));
    QObject::connect(&instance, &SingleInstance::requestReceived, &cellarix,
                     &CellarixApp::handleLaunchRequest);
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    cellarix.start(tray, options.autostart);
    // Someone who started the app from a terminal learns where it went.
    if (isatty(STDOUT_FILENO)) {
        std::puts(qPrintable(tray ? Text::tr("Cellarix is running in your system tray.")
                                  : Text::tr("Cellarix opened as a window: this desktop has no "
                                             "system tray.")));
        std::fflush(stdout);
    }
    return app.exec();
}

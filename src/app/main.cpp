#include "app/AppInfo.h"
#include "app/CellarixApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QQuickStyle>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Cellarix_UiPlugin)

namespace {

struct Options {
    ModelConfig config;
    bool exitNow = false;
    int exitCode = 0;
};

// Reads the command line before any window system is touched, so that --help and --version
// work without a display.
Options parseCommandLine(int argc, char** argv) {
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName(AppInfo::name());
    QCoreApplication::setApplicationVersion(AppInfo::version());
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tray front end for the Homebrew package manager."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption brew(QStringLiteral("brew"),
                                  QStringLiteral("Use this brew executable instead of the one "
                                                 "found on the standard Homebrew paths."),
                                  QStringLiteral("path"));
    parser.addOption(brew);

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
    return options;
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseCommandLine(argc, argv);
    if (options.exitNow)
        return options.exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::name());
    QApplication::setApplicationVersion(AppInfo::version());
    QApplication::setOrganizationName(AppInfo::name());
    QApplication::setDesktopFileName(QStringLiteral("com.cellarix.app"));
    // The panel is the app; closing it must not end a tray app.
    QApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    CellarixApp cellarix(std::move(options.config));
    cellarix.start(QSystemTrayIcon::isSystemTrayAvailable());
    return app.exec();
}

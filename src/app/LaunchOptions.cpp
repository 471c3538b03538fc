/*
 * Turns the command line into launch options in up to two readings. The first needs no application
 * object and suffices for an ordinary start. Help, version and refused arguments take a second
 * reading under a short-lived QCoreApplication with translations installed, which prints and marks
 * the result as exitNow. Option texts are translated while the option set is constructed, so each
 * reading builds its own.
 */
#include "app/LaunchOptions.h"

#include "app/AppInfo.h"
#include "app/Translations.h"
#include "platform/AutostartEntry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace {

// The texts of the command line, for translation.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Cellarix)
};

// The options, declared in one place for both readings of the command line.
struct Options {
    // Must stay the first member: members initialise in declaration order, and the help and
    // version options below are created by calling it. Those two calls also register their
    // options, so the constructor adds only the other three.
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption brew{QStringLiteral("brew"),
                            Text::tr("Use this brew executable instead of the one found on the "
                                     "standard Homebrew paths."),
                            Text::tr("path")};
    // Qt wants option names without dashes, so mid(2) drops the first two characters: "--name"
    // becomes "name". Either spelling sets the same option.
    QCommandLineOption autostart{
        {AutostartEntry::autostartArgument().mid(2), QStringLiteral("hidden")},
        Text::tr("Start hidden in the tray (the login item uses this).")};
    QCommandLineOption checkQml{
        QStringLiteral("check-qml"),
        Text::tr("Load the panel offscreen, print any QML error and exit: 0 when it loaded "
                 "cleanly, 1 otherwise. Used to check an installed package.")};

    Options() {
        parser.setApplicationDescription(
            Text::tr("Tray front end for the Homebrew package manager."));
        parser.addOption(brew);
        parser.addOption(autostart);
        parser.addOption(checkQml);
    }
    bool onlyPrints() const { return parser.isSet(help) || parser.isSet(version); }
};

// Keeps argv[0], since parse() takes the first entry as the program name and skips it.
QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Prints help, the version or why the command line was refused, in the user's language.
LaunchOptions printAndExit(int argc, char** argv) {
    // Lives only until this function returns, which matters because a process may have just one
    // application object at a time.
    QCoreApplication printing(argc, argv);
    QCoreApplication::setApplicationName(AppInfo::name());
    QCoreApplication::setApplicationVersion(AppInfo::version());
    const Translations translations(QLocale::system().uiLanguages());
    // Built after the translations, or its descriptions would stay untranslated.
    Options options;
    LaunchOptions result;
    result.exitNow = true;
    // Errors are tested first, so "--help" together with an unknown option reports the error on
    // stderr and yields 2. With both help and version given, help wins.
    if (!options.parser.parse(QCoreApplication::arguments())) {
        // The command's own name: a translation must not change what the user is told to type.
        const QString hint = Text::tr("Try '%1 --help'.").arg(QStringLiteral("cellarix"));
        std::fprintf(stderr, "%s\n%s\n", qPrintable(options.parser.errorText()), qPrintable(hint));
        result.exitCode = 2;
    } else if (options.parser.isSet(options.help)) {
        std::fputs(qPrintable(options.parser.helpText()), stdout);
    } else {
        std::printf("%s\n", qPrintable(AppInfo::versionLine()));
    }
    return result;
}

} // namespace

LaunchOptions LaunchOptions::read(int argc, char** argv) {
    {
        Options options;
        // parse() only reports failure, whereas process() would print and end the program itself.
        if (options.parser.parse(argumentList(argc, argv)) && !options.onlyPrints()) {
            LaunchOptions result;
            // Without the option, brewOverride keeps its default. If it is repeated, value()
            // returns the last one given.
            if (options.parser.isSet(options.brew))
                result.config.brewOverride = options.parser.value(options.brew);
            result.autostart = options.parser.isSet(options.autostart);
            result.checkQml = options.parser.isSet(options.checkQml);
            return result;
        }
    }
    return printAndExit(argc, argv);
}

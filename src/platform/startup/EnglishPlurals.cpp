// English is the language of the source texts, but a count's text ("%n update(s)") still needs
// its English forms ("1 update", "3 updates"). They come from translations/cellarix_en.ts,
// compiled into the platform layer's resources and installed as the application object is
// made, beneath any translation installed later. This file is compiled into every program that
// links the platform layer (an object of a static library would be dropped unless referenced).
#include <QCoreApplication>
#include <QTranslator>

namespace {

void installEnglishPlurals() {
    // Every library of a program that compiles this file in brings its own copy of the hook;
    // the first one installs the translator.
    const QString name = QStringLiteral("cellarix-english-plurals");
    QCoreApplication* application = QCoreApplication::instance();
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return;
    // Owned by the application object, so it goes with it.
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    if (translator->load(QStringLiteral(":/i18n-english/cellarix_en.qm")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglishPlurals)

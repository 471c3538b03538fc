#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QString Translations::builtInFolder() {
    return QStringLiteral(":/i18n");
}

Translations::Translations(const QStringList& languages, const QString& folder) {
    for (const QString& language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English)
            return;
        // A tag Qt does not know maps to the C locale, for which there is nothing to load.
        if (locale.language() == QLocale::C)
            continue;
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QStringLiteral("cellarix"), QStringLiteral("_"), folder))
            continue;
        if (!QCoreApplication::installTranslator(translator.get()))
            return;
        m_translator = std::move(translator);
        m_language = QLocale::languageToCode(locale.language());
        return;
    }
}

Translations::~Translations() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString Translations::builtInFolder() {
    return QStringLiteral(":/i18n");
}

QString Translations::qtFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

Translations::Translations(const QStringList& languages, const QString& folder,
                           const QString& qtTranslations) {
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

        // Qt's own texts in the same language; without them (not installed) they stay English.
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslations) &&
            QCoreApplication::installTranslator(qt.get()))
            m_qtTranslator = std::move(qt);
        return;
    }
}

Translations::~Translations() {
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

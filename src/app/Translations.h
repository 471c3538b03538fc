#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The app's texts in the user's language. English is the language of the source texts and
// needs no file (the English forms of counts are always installed, by the platform layer); any
// other language is used when a compiled translation `cellarix_<language>.qm` for it lies in
// the folder. The first of the user's languages that is English or has a translation wins, so
// someone who prefers English to German sees English. Qt's own texts (dialog buttons, context
// menus) follow the same language, from Qt's `qtbase_<language>.qm` where it is installed.
// While the object lives, its translations are installed in the application (which must exist
// first).
class Translations {
public:
    // The translations compiled into the binary.
    static QString builtInFolder();
    // Where Qt's own translations are installed.
    static QString qtFolder();

    // `languages` as QLocale::uiLanguages() lists them ("de-DE", "en"), most preferred first.
    explicit Translations(const QStringList& languages, const QString& folder = builtInFolder(),
                          const QString& qtTranslations = qtFolder());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language whose translation is installed ("de"), empty while the texts are English.
    QString language() const { return m_language; }
    // Whether Qt's own texts for that language were found and installed.
    bool hasQtTranslation() const { return m_qtTranslator != nullptr; }

private:
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    QString m_language;
};

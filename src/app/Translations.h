#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The app's texts in the user's language. English is the language of the source texts and
// needs no file; any other language is used when a compiled translation `cellarix_<language>.qm`
// for it lies in the folder. The first of the user's languages that is English or has a
// translation wins, so someone who prefers English to German sees English. While the object
// lives, its translation is installed in the application (which must exist first).
class Translations {
public:
    // The translations compiled into the binary.
    static QString builtInFolder();

    // `languages` as QLocale::uiLanguages() lists them ("de-DE", "en"), most preferred first.
    explicit Translations(const QStringList& languages, const QString& folder = builtInFolder());
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language whose translation is installed ("de"), empty while the texts are English.
    QString language() const { return m_language; }

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_language;
};

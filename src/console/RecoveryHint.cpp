/*
 * Turns a hint's kind and optional token into the translated texts of its banner and button.
 * message() switches over the kinds, while the three action functions test for ResumableDownload
 * and give any other kind the stale app's text, so a new kind needs a branch in each of them.
 */
#include "console/RecoveryHint.h"

#include <QCoreApplication>

// The messages, for translation; the English text is the source.
struct RecoveryHintText {
    // Supplies a static tr() with the context RecoveryHint; translations are looked up under that
    // name.
    Q_DECLARE_TR_FUNCTIONS(RecoveryHint)
};

QString RecoveryHint::message() const {
    // The quotes are added here, so the fallback wording stays unquoted in the sentence.
    const QString name = token ? RecoveryHintText::tr("\u201C%1\u201D").arg(*token)
                               : RecoveryHintText::tr("this package");
    switch (kind) {
    case Kind::ResumableDownload:
        return RecoveryHintText::tr("The download server for %1 doesn't support resuming a "
                                    "partial file. Clear the cached download and try again.")
            .arg(name);
    case Kind::StaleAppArtifact:
        return RecoveryHintText::tr("An older app for %1 is still in place and is blocking the "
                                    "upgrade. Retry with --force to overwrite it.")
            .arg(name);
    }
    // Reached only if kind holds a value outside the enumerators.
    return {};
}

QString RecoveryHint::actionTitle() const {
    return kind == Kind::ResumableDownload ? RecoveryHintText::tr("Clear Cache & Retry")
                                           : RecoveryHintText::tr("Force Retry");
}

QString RecoveryHint::actionSymbol() const {
    return kind == Kind::ResumableDownload ? QStringLiteral("arrow.clockwise")
                                           : QStringLiteral("bolt.fill");
}

QString RecoveryHint::actionHelp() const {
    return kind == Kind::ResumableDownload
               ? RecoveryHintText::tr("Clear the stale cached download, then run the command again")
               : RecoveryHintText::tr(
                     "Run the command again with --force to overwrite the existing app");
}

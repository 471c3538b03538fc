/*
 * Finds out which taps Homebrew holds back and words the message about them. There are two
 * sources: the JSON answer to the tap-info question, read by untrustedTaps(), and the refusal text
 * of a failed command, read by refusedTap(). Either gives a tap name that notice() can turn into a
 * line for the user, while unlisted() compares two name lists to show what was left out. No state
 * is kept between calls.
 */
#include "TapTrust.h"

#include "JSONExtraction.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

// The messages, for translation; the English text is the source.
struct TapTrustText {
    Q_DECLARE_TR_FUNCTIONS(TapTrust)
};

namespace TapTrust {

QStringList arguments() {
    return {QStringLiteral("tap-info"), QStringLiteral("--json"), QStringLiteral("--installed")};
}

ParseResult<QStringList> untrustedTaps(const QByteArray& output) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return ParseResult<QStringList>::failure(
            JSONExtraction::corruptData(TapTrustText::tr("the tap list is not a JSON array")));
    QStringList untrusted;
    // One entry that is not an object fails the whole answer, and the names gathered so far are
    // dropped.
    for (const QJsonValue tap : document.array()) {
        if (!tap.isObject())
            return ParseResult<QStringList>::failure(JSONExtraction::corruptData(
                TapTrustText::tr("an entry of the tap list is not an object")));
        const QJsonObject object = tap.toObject();
        const QString name = object.value("name"_L1).toString();
        if (name.isEmpty() || object.value("official"_L1).toBool(false))
            continue;
        // Only an explicit false marks a tap as untrusted; null or a value of another type is
        // passed over like a missing key.
        const QJsonValue trusted = object.value("trusted"_L1);
        if (trusted.isBool() && !trusted.toBool())
            untrusted.append(name);
    }
    return ParseResult<QStringList>::success(untrusted);
}

// The result keeps the order and duplicates of `cellar`; names are compared exactly, including
// case.
QStringList unlisted(const QStringList& cellar, const QStringList& listed) {
    const QSet<QString> known(listed.cbegin(), listed.cend());
    QStringList missing;
    for (const QString& name : cellar) {
        if (!known.contains(name))
            missing.append(name);
    }
    return missing;
}

std::optional<QString> refusedTap(const QString& text) {
    // The name's characters include the dot, so the lazy last part leaves a closing full stop to
    // the optional dot after it: "local/test." captures "local/test".
    static const QRegularExpression refusal(
        QStringLiteral("Refusing to load (?:formula|cask) \\S+ from untrusted tap "
                       "([A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+?)\\.?\\s"));
    // The pattern needs white space after the name; the added line break supplies it when the text
    // ends right there.
    const QRegularExpressionMatch match = refusal.match(text + QLatin1Char('\n'));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString notice(const QString& tap) {
    // A single arg() call fills both places marked %1.
    return TapTrustText::tr("Homebrew leaves out the packages of the tap %1 because it is not "
                            "trusted. To trust it, run: brew trust --tap %1")
        .arg(tap);
}

} // namespace TapTrust

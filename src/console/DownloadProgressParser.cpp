/*
 * Sorts an output line into one action by trying patterns in a fixed order: download headers,
 * completion messages, byte counts, a percentage bar, and last any other "==>" heading. The first
 * test that decides wins, so the specific header test has to come before the general heading test,
 * which would otherwise report every new download as finished. The size and URL helpers at the end
 * supply the payloads, and they signal bad input through an empty optional or a fallback name
 * instead of stopping.
 */
#include "console/DownloadProgressParser.h"

#include "BuildSettings.h"
#include "console/ConsoleText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QRegularExpression& byteRegex() {
    static const QRegularExpression expression = ConsoleText::compile(
        QStringLiteral(R"(Download(?:ing|ed)\s+([\d.]+)\s*([KMGT]?B)\s*/\s*([\d.]+)\s*([KMGT]?B))"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

const QRegularExpression& caskNameRegex() {
    static const QRegularExpression expression =
        ConsoleText::compile(QStringLiteral(R"((?:Cask|Formula)\s+([A-Za-z0-9@._+-]+))"));
    return expression;
}

// Anchored at both ends with only bar characters allowed before the number, so a sentence that
// happens to contain a percentage does not match. "###   42.5%" captures "42.5".
const QRegularExpression& barRegex() {
    static const QRegularExpression expression =
        ConsoleText::compile(QStringLiteral(R"(^[#=O.\->\s]*?(\d{1,3}(?:\.\d+)?)%\s*$)"));
    return expression;
}

const QRegularExpression& headerRegex() {
    static const QRegularExpression expression =
        ConsoleText::compile(QStringLiteral(R"(^==>\s+Downloading\s+)"));
    return expression;
}

// The last non-empty "/"-separated segment of a path, or an empty view.
QStringView lastSegment(QStringView path) {
    qsizetype end = path.size();
    // Each pass without a segment cuts one trailing slash: "/a/b//" shrinks to "/a/b" and yields
    // "b". Without a slash lastIndexOf gives -1, so the whole text is the segment; a path of
    // slashes alone runs down to 0 and yields nothing.
    while (end > 0) {
        const qsizetype slash = path.first(end).lastIndexOf(u'/');
        if (slash + 1 < end)
            return path.sliced(slash + 1, end - slash - 1);
        end = slash;
    }
    return {};
}

// Percent-decodes text; nullopt when an escape is malformed or the bytes are not UTF-8.
std::optional<QString> percentDecoded(QStringView text) {
    const auto isHex = [](QChar c) { return QStringView(u"0123456789abcdefABCDEF").contains(c); };
    // fromPercentEncoding reports no error for a bad escape, so each "%" is checked first. The
    // size test comes before the two reads and rejects a cut-off escape such as the one in "50%".
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
        if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy object, and storing it in a QString is what runs the conversion;
    // hasError() means something only after this line.
    QString decoded = decoder(QByteArray::fromPercentEncoding(text.toUtf8()));
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

namespace DownloadProgressParser {

QString apiHost() {
    return QString::fromUtf8(BuildSettings::homebrewFormulaeHost);
}

Action parse(QStringView rawLine) {
    const QStringView line = ConsoleText::trimBlanks(rawLine);
    if (line.isEmpty())
        return Action::none();

    if (const QRegularExpressionMatch header = headerRegex().match(line); header.hasMatch()) {
        const QString target =
            ConsoleText::trimBlanks(line.sliced(header.capturedEnd(0))).toString();
        // Redirects and the API data heading are part of a download already announced.
        if (target.startsWith(QStringLiteral("from ")) ||
            target.startsWith(QStringLiteral("Homebrew API")))
            return Action::none();
        // The prefix covers https as well. Metadata URLs fall through to none, so they neither
        // start nor end a download.
        if (target.startsWith(QStringLiteral("http"), Qt::CaseInsensitive) &&
            !isAPIMetadataURL(target))
            return Action::start(target, fileName(target));
        return Action::none();
    }

    if (line.startsWith(QStringLiteral("Downloaded to:")) ||
        line.contains(QStringLiteral("already downloaded")) ||
        line.startsWith(QStringLiteral("Already downloaded:")))
        return Action::finish();

    if (const QRegularExpressionMatch match = byteRegex().match(line); match.hasMatch()) {
        const std::optional<qint64> received = bytes(match.capturedView(1), match.capturedView(2));
        const std::optional<qint64> total = bytes(match.capturedView(3), match.capturedView(4));
        if (received && total && *total >= 1) {
            std::optional<QString> name;
            if (const QRegularExpressionMatch cask = caskNameRegex().match(line); cask.hasMatch()) {
                const QStringView trimmed = ConsoleText::trimBlanks(cask.capturedView(1));
                if (!trimmed.isEmpty())
                    name = trimmed.toString();
            }
            // A full count with a name stays a Bytes action, because Finish would make
            // DownloadProgress::apply clear the entire state. "Cask foo Downloaded 10MB/10MB"
            // gives Bytes with complete set, while the same text without "Cask foo" gives Finish.
            if (*received < *total || name)
                return Action::bytes(*received, *total, name, *received >= *total);
            return Action::finish();
        }
    }

    if (const QRegularExpressionMatch bar = barRegex().match(line); bar.hasMatch()) {
        bool ok = false;
        // The C locale reads "." as the decimal point whatever the user's settings are.
        const double value = QLocale::c().toDouble(bar.capturedView(1), &ok);
        if (ok) {
            const double fraction = qBound(0.0, value / 100.0, 1.0);
            // 100% is reported as Finish, which keeps the fraction of a Progress action below 1.
            return fraction < 1.0 ? Action::progress(fraction) : Action::finish();
        }
    }

    // Any other heading means the command has moved on to another step, so the announced download
    // is over.
    return line.startsWith(QStringLiteral("==>")) ? Action::finish() : Action::none();
}

std::optional<qint64> bytes(QStringView value, QStringView unit) {
    // The whole text must be the number: no blanks around it, no second decimal point.
    if (value.isEmpty() || ConsoleText::trimBlanks(value).size() != value.size())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(value, &ok);
    if (!ok)
        return std::nullopt;

    const QString upper = unit.toString().toUpper();
    double factor = 0.0;
    if (upper == u"B")
        factor = 1.0;
    else if (upper == u"KB")
        factor = 1024.0;
    else if (upper == u"MB")
        factor = 1024.0 * 1024.0;
    else if (upper == u"GB")
        factor = 1024.0 * 1024.0 * 1024.0;
    else if (upper == u"TB")
        factor = 1024.0 * 1024.0 * 1024.0 * 1024.0;
    else
        return std::nullopt;

    // Fractional sizes seldom give whole bytes: 0.3 KB is 307.2 and becomes 307.
    const double result = std::round(number * factor);
    // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
    constexpr double limit = 9223372036854775808.0;
    // The negated form also rejects a NaN, since both comparisons are false for it. Converting
    // such a value to qint64 would be undefined behaviour.
    if (!(result >= -limit && result < limit))
        return std::nullopt;
    return qint64(result);
}

QString fileName(const QString& url) {
    const auto cut =
        std::find_if(url.cbegin(), url.cend(), [](QChar c) { return c == u'?' || c == u'#'; });
    const QStringView base = QStringView(url).first(cut - url.cbegin());

    QString name;
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid()) {
        // The path stays encoded until the segment is cut out, so an escaped slash does not split
        // it: "a%2Fb.zip" is taken whole and only then decoded to "a/b.zip".
        const QString path = parsed.path(QUrl::FullyEncoded);
        const QStringView segment = lastSegment(path);
        if (!segment.isEmpty())
            name = segment.toString();
        else if (!parsed.host().isEmpty())
            name = parsed.host();
        else
            name = base.toString();
    } else {
        const QStringView segment = lastSegment(base);
        name = segment.isEmpty() ? base.toString() : segment.toString();
    }

    // If decoding fails, the name stays in its encoded form.
    if (const std::optional<QString> decoded = percentDecoded(name))
        name = *decoded;
    name = ConsoleText::trimSpacesAndTabs(name).toString();
    return name.isEmpty() ? url : name;
}

bool isAPIMetadataURL(const QString& url) {
    // A URL that does not parse counts as no metadata, so parse() still announces it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString path = parsed.path();
    return parsed.host() == apiHost() && path.startsWith(QStringLiteral("/api/")) &&
           path.endsWith(QStringLiteral(".json"));
}

} // namespace DownloadProgressParser

// The self-update's pure rules against arbitrary text: version comparison is a strict order
// (never newer both ways, never newer than itself, transitive, and decided whenever the numbers
// differ), the checksum list is read exactly as its line rules say, and the release answers
// only ever yield a usable tag and an absolute http(s) archive address.
#include "FuzzCheck.h"

#include "update/AppUpdate.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QMap>
#include <QString>

namespace {

// Components padded with zeros to `length`, for comparing two versions place by place.
QList<qint64> padded(QList<qint64> components, qsizetype length) {
    while (components.size() < length)
        components.append(0);
    return components;
}

void checkVersions(const QString& a, const QString& b, const QString& c, const QString& detail) {
    for (const QString& version : {a, b, c}) {
        FUZZ_REQUIRE(!AppUpdate::isNewer(version, version), detail);
        for (const qint64 component : AppUpdate::versionComponents(version))
            FUZZ_REQUIRE(component >= 0, detail);
    }
    const bool aOverB = AppUpdate::isNewer(a, b);
    const bool bOverA = AppUpdate::isNewer(b, a);
    FUZZ_REQUIRE(!(aOverB && bOverA), detail);

    const QList<qint64> left = AppUpdate::versionComponents(a);
    const QList<qint64> right = AppUpdate::versionComponents(b);
    if (left.isEmpty() || right.isEmpty()) {
        FUZZ_REQUIRE(!aOverB && !bOverA, detail);
    } else {
        const qsizetype length = std::max(left.size(), right.size());
        const bool same = padded(left, length) == padded(right, length);
        FUZZ_REQUIRE(same == (!aOverB && !bOverA), detail);
    }
    if (aOverB && AppUpdate::isNewer(b, c))
        FUZZ_REQUIRE(AppUpdate::isNewer(a, c), detail);
}

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The checksum rules written out plainly: lines at every line-break character, pieces at
// spaces only, the first piece a 64-digit hex digest in any case, the last piece the name, a
// later line replacing an earlier one.
QMap<QString, QString> referenceChecksums(const QString& text) {
    QMap<QString, QString> digests;
    QString line;
    const auto takeLine = [&] {
        QStringList pieces;
        QString piece;
        for (const QChar c : line + u' ') {
            if (c != u' ') {
                piece.append(c);
            } else if (!piece.isEmpty()) {
                pieces.append(piece);
                piece.clear();
            }
        }
        line.clear();
        if (pieces.size() < 2 || pieces.first().size() != 64)
            return;
        QString digest;
        for (const QChar c : pieces.first()) {
            if (c >= u'0' && c <= u'9')
                digest.append(c);
            else if (c >= u'a' && c <= u'f')
                digest.append(c);
            else if (c >= u'A' && c <= u'F')
                digest.append(QChar(c.unicode() + (u'a' - u'A')));
            else
                return;
        }
        digests.insert(pieces.last(), digest);
    };
    for (const QChar c : text) {
        if (isLineBreak(c))
            takeLine();
        else
            line.append(c);
    }
    takeLine();
    return digests;
}

void checkReleaseAnswer(const QByteArray& json, const QString& detail) {
    if (const auto tag = AppUpdate::tagName(json)) {
        const QString blank = QStringLiteral(" \t");
        bool allBlank = true;
        for (const QChar c : *tag)
            allBlank = allBlank && blank.contains(c);
        FUZZ_REQUIRE(!allBlank, detail);
    }
    if (const auto url = AppUpdate::zipAssetURL(json)) {
        const QString scheme = url->scheme().toLower();
        FUZZ_REQUIRE(url->isValid() && !url->isRelative(), detail);
        FUZZ_REQUIRE(scheme == u"http" || scheme == u"https", detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto take = [&input] {
        const std::string bytes = input.ConsumeRandomLengthString(64);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    };
    const QString a = take();
    const QString b = take();
    const QString c = take();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray restBytes(rest.data(), qsizetype(rest.size()));
    const QString text = QString::fromUtf8(restBytes);
    const QString detail = QStringLiteral("a: %1\nb: %2\nc: %3\nrest: %4")
                               .arg(visible(a), visible(b), visible(c), visible(text));

    checkVersions(a, b, c, detail);
    FUZZ_REQUIRE(AppUpdate::parseChecksums(text) == referenceChecksums(text), detail);
    checkReleaseAnswer(restBytes, detail);
    return 0;
}

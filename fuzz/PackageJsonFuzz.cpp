// Homebrew's package JSON against arbitrary bytes: whatever the four parsers mark usable can go
// on a command line as a package name, and the package sort only ever reorders.
#include "FuzzCheck.h"

#include "catalogue/InstalledPackage.h"
#include "catalogue/PackageInfo.h"
#include "catalogue/PackageKind.h"
#include "catalogue/PackageName.h"
#include "catalogue/PackageSort.h"
#include "catalogue/PackageUpdate.h"
#include "catalogue/SearchResult.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The package-name rule written out character by character, independently of the regular
// expression the product uses: a letter or digit, then letters, digits and @ + . _ / -, with no
// "." or ".." path part.
bool referenceNameRule(const QString& name) {
    if (name.isEmpty() || !isAsciiLetterOrDigit(name.front()))
        return false;
    for (const QChar c : name) {
        if (!isAsciiLetterOrDigit(c) && !QStringLiteral("@+._/-").contains(c))
            return false;
    }
    for (const QString& part : name.split(u'/'))
        if (part == u"." || part == u"..")
            return false;
    return true;
}

// A name that a record offers to a command: it passes the check, and the command line ends in
// exactly that name after fixed words and flags.
void checkCommandName(const QString& name, const QStringList& arguments, const QString& detail) {
    FUZZ_REQUIRE(referenceNameRule(name) && !name.startsWith(u'-'), detail + visible(name));
    FUZZ_REQUIRE(!arguments.isEmpty() && arguments.last() == name, detail + visible(name));
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        FUZZ_REQUIRE(!arguments[i].startsWith(u'-') || arguments[i].startsWith(u"--"),
                     detail + visible(arguments[i]));
}

// `order` gives every position exactly once.
void checkPermutation(const QStringList& names, const QString& detail) {
    QList<qsizetype> positions = PackageSort::order(names);
    FUZZ_REQUIRE(positions.size() == names.size(), detail);
    std::sort(positions.begin(), positions.end());
    for (qsizetype i = 0; i < positions.size(); ++i)
        FUZZ_REQUIRE(positions[i] == i, detail);
}

// A parser's list is already in sort order: sorting it again changes nothing.
template <typename Record> void checkSorted(const QList<Record>& records, const QString& detail) {
    QStringList names;
    for (const Record& record : records)
        names.append(record.name);
    checkPermutation(names, detail);
    QList<Record> again = records;
    PackageSort::sortByName(again);
    FUZZ_REQUIRE(again == records, detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const QString detail = QStringLiteral("input: ") + visible(text) + QStringLiteral("\nname: ");

    if (const auto installed = InstalledPackage::parse(bytes)) {
        for (const InstalledPackage& package : installed.value()) {
            // A formula whose kegs carry no version is still listed, without one.
            FUZZ_REQUIRE(!package.name.isEmpty(), detail);
            FUZZ_REQUIRE(package.kind != PackageKind::app() || !package.version.isEmpty(), detail);
            if (package.canUninstall())
                checkCommandName(package.token, package.uninstallArguments(), detail);
        }
        checkSorted(installed.value(), detail);
    }
    if (const auto updates = PackageUpdate::parse(bytes)) {
        for (const PackageUpdate& update : updates.value()) {
            if (update.valid()) {
                // Commands name the package without its tap: a full name makes brew trust it.
                FUZZ_REQUIRE(referenceNameRule(update.name), detail + visible(update.name));
                checkCommandName(PackageName::shortName(update.name), update.arguments(), detail);
            }
        }
        checkSorted(updates.value(), detail);
    }
    if (const auto results = SearchResult::parse(bytes)) {
        for (const SearchResult& result : results.value()) {
            FUZZ_REQUIRE(!result.name.isEmpty(), detail);
            if (result.valid()) {
                FUZZ_REQUIRE(referenceNameRule(result.token), detail + visible(result.token));
                checkCommandName(PackageName::shortName(result.token), result.installArguments(),
                                 detail);
            }
        }
        checkSorted(results.value(), detail);
    }
    if (const auto info = PackageInfo::parse(bytes)) {
        if (info->homepageIsValid()) {
            const QUrl url(info->homepage);
            const QString scheme = url.scheme().toLower();
            FUZZ_REQUIRE((scheme == u"http" || scheme == u"https") && !url.host().isEmpty(),
                         detail + visible(info->homepage));
        }
    }

    // The same rule for names read from `brew search` text and for the term a query becomes.
    for (const QString& token : SearchResult::searchTokens(text))
        FUZZ_REQUIRE(referenceNameRule(token), detail + visible(token));
    if (const auto term = SearchResult::distinctiveTerm(text)) {
        FUZZ_REQUIRE(!term->isEmpty() && isAsciiLetterOrDigit(term->front()), detail + *term);
        for (const QChar c : *term)
            FUZZ_REQUIRE(isAsciiLetterOrDigit(c) || QStringLiteral("@+._/-").contains(c),
                         detail + visible(*term));
    }

    // The check itself agrees with the rule on every line of the input, and any list of names
    // sorts to a permutation.
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        FUZZ_REQUIRE(PackageName::isValid(line) == referenceNameRule(line), detail + visible(line));
    checkPermutation(lines, detail);
    return 0;
}

/*
 * Checks the steps of a search, each on its own: `distinctiveTerm` reduces what the user typed to
 * one word for `brew search`, `searchTokens` picks the names out of its printed text,
 * `SearchResult::parse` reads the details from `brew info`, and `matches` narrows the results to
 * the typed words. The derived values cover the id, validity and install arguments of a result.
 * The functions are called directly with texts and fixtures, so no `brew` command runs and no test
 * needs another to run first.
 */
#include "support/CatalogueFixtures.h"

#include "catalogue/SearchResult.h"

#include <QTest>

#include <optional>

using CatalogueFixtures::describeAll;

// Search: the term for `brew search`, the names it prints, the details of `brew info`, and the
// narrowing to the words the user typed.
class SearchResultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesHomebrewOutput();
    void entries_data();
    void entries();
    void rejects_data();
    void rejects();
    void derivedValues_data();
    void derivedValues();
    void distinctiveTerm_data();
    void distinctiveTerm();
    void matches_data();
    void matches();
    void searchTokens_data();
    void searchTokens();
};

void SearchResultTest::parsesHomebrewOutput() {
    const QByteArray output = CatalogueFixtures::read(QStringLiteral("info_search.json"));
    QVERIFY(!output.isEmpty());
    const auto result = SearchResult::parse(output + "\n");
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // The fields are kind, token, name, description, version, and "installed" or a dash. The token
    // is the full name where there is one, so the tapped formula shows both forms.
    const QStringList expected = {
        "Formula | git | git | Distributed revision control system | 2.51.0 | installed",
        "Formula | git-lfs | git-lfs | Git extension for versioning large files | 3.7.0 | -",
        "App | github | GitHub Desktop | Desktop client for GitHub repositories | 3.5.2-8e1a2b3c "
        "| installed",
        "App | gitkraken | gitkraken | Git client focusing on productivity | 11.4.0 | -",
        "Formula | jesseduffield/lazygit/lazygit | lazygit | Simple terminal UI for git commands | "
        "— | -",
    };
    QCOMPARE(describeAll(result.value()), expected);
}

void SearchResultTest::entries_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("expected");

    // The version is the stable one, and a null "head" beside it has no effect.
    QTest::newRow("formula installed")
        << QByteArray(R"({"formulae": [{"name": "a", "versions": {"stable": "1.0", "head": null},
                          "installed": [{"version": "1.0"}]}], "casks": []})")
        << QStringList{"Formula | a | a | Command-line tool or library | 1.0 | installed"};
    // A formula counts as installed when its list holds an object. The bare string "1.0" in the
    // third element is not enough.
    QTest::newRow("formula installed empty, null or not objects")
        << QByteArray(R"({"formulae": [{"name": "a", "installed": []},
                                       {"name": "b", "installed": null},
                                       {"name": "c", "installed": ["1.0"]}], "casks": []})")
        << QStringList{"Formula | a | a | Command-line tool or library | — | -",
                       "Formula | b | b | Command-line tool or library | — | -",
                       "Formula | c | c | Command-line tool or library | — | -"};
    // "1.0" as the value of "versions" is not used as the version, because the parser looks for
    // "stable" inside an object.
    QTest::newRow("stable version null, versions not an object")
        << QByteArray(R"({"formulae": [{"name": "a", "versions": {"stable": null}},
                                       {"name": "b", "versions": "1.0"}], "casks": []})")
        << QStringList{"Formula | a | a | Command-line tool or library | — | -",
                       "Formula | b | b | Command-line tool or library | — | -"};
    // An element without a name is skipped and the rest are kept. This differs from
    // `PackageUpdate::parse`, where one such element fails the whole list.
    QTest::newRow("formula without name skipped")
        << QByteArray(R"({"formulae": [{"full_name": "a"}, {"name": "b", "full_name": "u/t/b",
                          "desc": "B"}], "casks": []})")
        << QStringList{"Formula | u/t/b | b | B | — | -"};
    // A cask's "installed" is a version string, not a list as for formulae. Having one is what
    // counts: 0.9 marks the cask as installed although the current version is 1.0.
    QTest::newRow("cask installed string, null, missing")
        << QByteArray(R"({"formulae": [], "casks": [
                          {"token": "a", "version": "1.0", "installed": "0.9"},
                          {"token": "b", "version": "latest", "installed": null},
                          {"token": "c"}]})")
        << QStringList{"App | a | a | Homebrew application | 1.0 | installed",
                       "App | b | b | Homebrew application | latest | -",
                       "App | c | c | Homebrew application | — | -"};
    // Skipping the only cask leaves an empty list, which is still a success and not an error.
    QTest::newRow("cask without token skipped")
        << QByteArray(R"({"formulae": [], "casks": [{"full_token": "a", "installed": "1"}]})")
        << QStringList{};
}

void SearchResultTest::entries() {
    QFETCH(QByteArray, output);
    QFETCH(QStringList, expected);
    const auto result = SearchResult::parse(output);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(describeAll(result.value()), expected);
}

// These rows fail as a whole because the document itself is unusable, in contrast to a single
// unusable element, which is skipped.
void SearchResultTest::rejects_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("message");

    QTest::newRow("error text") << QByteArray("Error: No available formula with the name \"zz\".")
                                << "not valid JSON";
    QTest::newRow("truncated") << QByteArray(R"({"formulae": [{"name": "a"}], "casks": [)")
                               << "not valid JSON";
    // A missing list is an error even though the formula could be read, so a partial document does
    // not pass for a full result.
    QTest::newRow("casks missing") << QByteArray(R"({"formulae": [{"name": "a"}]})") << "\"casks\"";
}

void SearchResultTest::rejects() {
    QFETCH(QByteArray, output);
    QFETCH(QString, message);
    const auto result = SearchResult::parse(output);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(message), qPrintable(result.error()));
}

// The id keeps the full token, while the install arguments use its last part and a flag chosen
// from the kind.
void SearchResultTest::derivedValues_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("formula") << "Formula"
                             << "jq"
                             << "Formula:jq" << true << QStringList{"install", "--formula", "jq"};
    // Installing by the full name would make Homebrew trust the package as a side effect.
    QTest::newRow("tapped formula")
        << "Formula"
        << "user/tap/foo"
        << "Formula:user/tap/foo" << true << QStringList{"install", "--formula", "foo"};
    // Installing a cask adds no `--force`, unlike the upgrade arguments of `PackageUpdate`.
    QTest::newRow("cask") << "App"
                          << "docker-desktop"
                          << "App:docker-desktop" << true
                          << QStringList{"install", "--cask", "docker-desktop"};
    // The space stays inside one argument and does not split it. The arguments are built all the
    // same, so `valid()` has to be asked before they are used.
    QTest::newRow("token with a space")
        << "Formula"
        << "a b"
        << "Formula:a b" << false << QStringList{"install", "--formula", "a b"};
    QTest::newRow("substitution") << "App"
                                  << "$(x)"
                                  << "App:$(x)" << false
                                  << QStringList{"install", "--cask", "$(x)"};
}

void SearchResultTest::derivedValues() {
    QFETCH(QString, kind);
    QFETCH(QString, token);
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QFETCH(QStringList, arguments);
    // The members are set by position: token, name, description, version, kind, installed. The
    // fixed texts only fill the places that the checked values do not depend on.
    const SearchResult result{
        token, QStringLiteral("Name"), QStringLiteral("Detail"), QStringLiteral("1.0"), kind,
        false};
    QCOMPARE(result.id(), id);
    QCOMPARE(result.valid(), valid);
    QCOMPARE(result.installArguments(), arguments);
}

// Each word is put in lower case, stripped of characters a name cannot hold and then of leading
// dashes. The longest remainder wins, and the earliest of equal ones. When nothing remains there
// is no term at all, which is not the same as an empty one.
void SearchResultTest::distinctiveTerm_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<std::optional<QString>>("term");

    // Row values must have exactly the type of their column, so "no term" needs a typed empty
    // optional, and the other rows wrap their text explicitly.
    const std::optional<QString> none;
    // "photo" and "suite" have five letters and "editor" has six.
    QTest::newRow("longest word") << "Photo Editor Suite" << std::optional<QString>("editor");
    QTest::newRow("first of equal length") << "Color Fixer" << std::optional<QString>("color");
    QTest::newRow("one word") << "wget" << std::optional<QString>("wget");
    QTest::newRow("versioned name kept")
        << "python@3.12 lib" << std::optional<QString>("python@3.12");
    QTest::newRow("tabs and line feeds separate")
        << "a\tbbb\ncc  " << std::optional<QString>("bbb");
    // Both words are reduced to four letters, "gimp" and "beta", and the first one wins the tie.
    QTest::newRow("punctuation dropped") << "gimp! (beta)" << std::optional<QString>("gimp");
    // The second word has seven characters but only "x" is left of it, so "ab" wins with two.
    // Comparing the lengths before the reduction would choose "x".
    QTest::newRow("length counted after reduction") << "ab ÄÖÜÄÖÜx" << std::optional<QString>("ab");
    QTest::newRow("empty") << "" << none;
    QTest::newRow("spaces only") << "   " << none;
    QTest::newRow("non-ASCII only") << "Äöü ßé" << none;
    // A term must not start with "-": `brew search` would read it as an option.
    QTest::newRow("leading dash after non-ASCII") << "Ä-Viewer" << std::optional<QString>("viewer");
    // Without its dashes the second word is "cask", which is longer than "x" and can no longer be
    // read as an option.
    QTest::newRow("option-like word") << "x --cask" << std::optional<QString>("cask");
    // "---" is longer than "ab" as typed, but nothing is left of it once leading dashes are
    // removed.
    QTest::newRow("dashes only") << "ab ---" << std::optional<QString>("ab");
    QTest::newRow("dash inside kept") << "image-viewer" << std::optional<QString>("image-viewer");
}

void SearchResultTest::distinctiveTerm() {
    QFETCH(QString, query);
    QFETCH(std::optional<QString>, term);
    QCOMPARE(SearchResult::distinctiveTerm(query), term);
}

// The rows run against a result with the token "image-viewer" and the name "Quick Image Viewer".
// Each typed word has to occur somewhere in the result, as part of a longer word if need be.
void SearchResultTest::matches_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");

    // "view" is found inside "viewer", so words need not be complete.
    QTest::newRow("every word, any case") << "IMAGE view" << true;
    // "image" is found but "edit" is not, and one missing word is enough to leave the result out.
    QTest::newRow("a word missing") << "image edit" << false;
    QTest::newRow("word from the token") << "viewer" << true;
    QTest::newRow("word from the name") << "quick" << true;
    QTest::newRow("words in any order") << "viewer quick" << true;
    QTest::newRow("phrase is not required") << "quick viewer" << true;
    // A query without words rules nothing out, so the result is kept.
    QTest::newRow("no words") << "" << true;
    QTest::newRow("white space only") << " \t " << true;
    // Splitting at ASCII white space alone would leave one long word containing the no-break
    // space, which occurs nowhere in the result.
    QTest::newRow("no-break space separates") << QString::fromUtf8("viewer\u00a0quick") << true;
    // As a regular expression this would match, but the dot and the asterisk are looked for
    // literally.
    QTest::newRow("plain substring, no pattern") << "image.*" << false;
}

void SearchResultTest::matches() {
    QFETCH(QString, query);
    QFETCH(bool, matches);
    const SearchResult result{QStringLiteral("image-viewer"), QStringLiteral("Quick Image Viewer"),
                              QStringLiteral("Views images"), QStringLiteral("1.0"),
                              QStringLiteral("App"),          false};
    QCOMPARE(result.matches(query), matches);
}

void SearchResultTest::searchTokens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    const QString piped =
        QString::fromUtf8(CatalogueFixtures::read(QStringLiteral("search_piped.txt")));
    const QString terminal =
        QString::fromUtf8(CatalogueFixtures::read(QStringLiteral("search_tty.txt")));
    QVERIFY(!piped.isEmpty());
    // Empty text also gives no tokens, so the terminal row below would pass without testing
    // anything if its fixture came back empty.
    QVERIFY(!terminal.isEmpty());
    // Header lines and the blank line are dropped and both sections run together in printed order.
    // The tokens therefore no longer tell a formula from a cask.
    QTest::newRow("headers and blank line")
        << "==> Formulae\nalpha\nalpha2\n\n==> Casks\nalpha-gui\n"
        << QStringList{"alpha", "alpha2", "alpha-gui"};
    QTest::newRow("piped output") << piped << QStringList{"git",     "git-lfs", "gitui",
                                                          "lazygit", "github",  "gitkraken"};
    // Columns and marks of terminal output are not names; the app always reads a file.
    QTest::newRow("terminal output") << terminal << QStringList{};
    // The diagnostics contain spaces and colons, so they cannot be names; reading continues after
    // them and finds "bar".
    QTest::newRow("diagnostics")
        << "Warning: foo\nError: No formulae or casks found for \"xyz\".\nbar\n"
        << QStringList{"bar"};
    // Trimming comes before the name check, since a carriage return or tab left at the end would
    // make the line invalid. The two "foo" lines both stay, so removing duplicates is left to the
    // caller.
    QTest::newRow("trimmed, tapped, duplicates kept") << "  user/tap/foo\t\nfoo\r\nfoo\n"
                                                      << QStringList{"user/tap/foo", "foo", "foo"};
    // Each dropped line is also refused by `PackageName::isValid` in its own tests. A bad line
    // costs only itself, and "ok" is still found after five of them.
    QTest::newRow("unsafe lines dropped") << "-rf\na b\na;b\n$(x)\n../x\nok\n" << QStringList{"ok"};
    QTest::newRow("empty") << "" << QStringList{};
}

void SearchResultTest::searchTokens() {
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(SearchResult::searchTokens(text), tokens);
}

QTEST_GUILESS_MAIN(SearchResultTest)
#include "SearchResultTest.moc"

/*
 * Checks a terminal screen model by feeding it character streams and comparing the rendered lines
 * and the cursor with expected values. Most tests are tables: a _data slot adds rows and the slot
 * of the same name runs once for each, often through the shared runTranscript. Further tests cover
 * seeding, trimming to a byte limit, reading ranges of lines, cutting a stream where no sequence
 * is left open, and the record of changes a view needs to follow the screen. One test also replays
 * random streams on a simple second model and compares the two screens. After many of these steps
 * consistencyError checks the line and byte counts against a fresh rendering.
 */
#include "terminal/TerminalEmulator.h"

#include <QRandomGenerator>
#include <QTest>

// Golden transcripts: bytes in, screen (one string per line) and cursor out. The macros name the
// control characters so the transcripts read like the terminal stream they stand for.
#define ESC "\033"
#define CSI "\033["
#define CR "\r"
#define LF "\n"
#define BS "\b"
#define BEL "\a"

namespace {

// Fails with a message naming the first inconsistency between the screen and its cached sizes.
QString consistencyError(const TerminalEmulator& terminal) {
    const QString rendering = terminal.render();
    // Splitting an empty rendering still gives one empty string, so an empty screen has to report
    // one line, not zero.
    const QStringList lines = rendering.split(u'\n');
    if (terminal.lineCount() != lines.size())
        return QStringLiteral("lineCount %1, rendering has %2 lines")
            .arg(terminal.lineCount())
            .arg(lines.size());
    // The size covers the line feeds between lines but none after the last: "abc" and "def" make 3
    // + 1 + 3 = 7 bytes.
    if (terminal.utf8Size() != rendering.toUtf8().size())
        return QStringLiteral("utf8Size %1, rendering has %2 bytes")
            .arg(terminal.utf8Size())
            .arg(rendering.toUtf8().size());
    // Asking for the lines one by one catches a wrong line start that a rendering of the whole
    // screen would not show.
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (terminal.renderLines(k, 1) != lines.at(k))
            return QStringLiteral("renderLines(%1, 1) differs from the rendering").arg(k);
    }
    // Only the row is checked. The column may lie past the end of its line, as after CSI 6G on
    // "abc", where it is 5.
    if (terminal.row() < 0 || terminal.row() >= terminal.lineCount())
        return QStringLiteral("cursor row %1 names no line").arg(terminal.row());
    return {};
}

} // namespace

class TerminalEmulatorTest : public QObject {
    Q_OBJECT

private:
    // The order and types here must match what transcript() and seeded() stream into a row, since
    // Qt Test pairs values with columns by position.
    static void transcriptColumns() {
        QTest::addColumn<QString>("seed"); // null: the screen starts empty, without seeding
        QTest::addColumn<QStringList>("feeds");
        QTest::addColumn<QStringList>("screen");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
    }

    // Passes a null seed, which tells runTranscript to leave the new screen as constructed.
    static void transcript(const char* name, const QStringList& feeds, const QStringList& screen,
                           int row, int column) {
        QTest::newRow(name) << QString() << feeds << screen << row << column;
    }

    // Takes the seed as given. An empty literal "" becomes an empty but not null string, so seed()
    // is still called with it.
    static void seeded(const char* name, const QString& seed, const QStringList& feeds,
                       const QStringList& screen, int row, int column) {
        QTest::newRow(name) << seed << feeds << screen << row << column;
    }

    // Runs the current table row. Each string of feeds is a separate feed() call on the same
    // terminal, so a row can show what survives from one call to the next. A failed QCOMPARE
    // returns from this helper only, so the calling slots do nothing after it.
    static void runTranscript() {
        QFETCH(QString, seed);
        QFETCH(QStringList, feeds);
        QFETCH(QStringList, screen);
        QFETCH(int, row);
        QFETCH(int, column);

        TerminalEmulator terminal;
        if (!seed.isNull())
            terminal.seed(seed);
        for (const QString& text : feeds)
            terminal.feed(text);

        QCOMPARE(terminal.render(), screen.join(u'\n'));
        QCOMPARE(terminal.row(), row);
        QCOMPARE(terminal.column(), column);
        QCOMPARE(consistencyError(terminal), QString());
    }

private Q_SLOTS:
    void plainText_data() {
        transcriptColumns();
        transcript("nothing", {}, {""}, 0, 0);
        transcript("empty feed", {""}, {""}, 0, 0);
        transcript("text", {"abc"}, {"abc"}, 0, 3);
        transcript("CR overwrites", {"abc" CR "X"}, {"Xbc"}, 0, 1);
        transcript("progress redraw", {"50%" CR "60%"}, {"60%"}, 0, 3);
        // CR moves the cursor without erasing. "5%" replaces the first two characters of "100%",
        // and the old "0%" stays visible behind it.
        transcript("shorter redraw keeps the tail", {"100%" CR "5%"}, {"5%0%"}, 0, 2);
        // LF alone goes down but not left: the cursor is at column 2 after "ab", so "cd" lands
        // behind two padding spaces and ends at column 4.
        transcript("LF keeps the column", {"ab" LF "cd"}, {"ab", "  cd"}, 1, 4);
        transcript("CR LF", {"ab" CR LF "cd"}, {"ab", "cd"}, 1, 2);
        // The line below exists as soon as the line feed is carried out, even though nothing has
        // been written on it.
        transcript("trailing CR LF", {"ab" CR LF}, {"ab", ""}, 1, 0);
        transcript("VT and FF feed lines",
                   {"a" CR "\v"
                    "b" CR "\f"
                    "c"},
                   {"a", "b", "c"}, 2, 1);
        transcript("NEL, LS and PS feed lines",
                   {"a" CR "\u0085"
                    "b" CR "\u2028"
                    "c" CR "\u2029"
                    "d"},
                   {"a", "b", "c", "d"}, 3, 1);
        // Two steps back from column 3 give column 1. BS erases nothing, so X replaces b and c
        // stays.
        transcript("BS moves back", {"abc" BS BS "X"}, {"aXc"}, 0, 2);
        transcript("BS stops at column 0", {"a" BS BS BS "X"}, {"X"}, 0, 1);
        // A tab is stored as one character and does not jump to a tab stop, so a, tab, b and BEL
        // make four columns.
        transcript("TAB and BEL are written", {"a\tb" BEL}, {"a\tb\a"}, 0, 4);
        transcript("DEL and C1 controls are written",
                   {"a\x7f"
                    "\u0090"},
                   {"a\x7f"
                    "\u0090"},
                   0, 3);
        // The model has no screen width; a long line stays one line, and the cursor stands behind
        // its last character.
        transcript("no wrapping past 80 columns", {QString(100, u'x')}, {QString(100, u'x')}, 0,
                   100);
        // Row and column persist between calls: X is written at column 0, LF goes to row 1 at
        // column 1, and c follows one padding space.
        transcript("feeds continue where the last ended", {"ab", CR "X", LF, "c"}, {"Xb", " c"}, 1,
                   2);
    }
    void plainText() { runTranscript(); }

    void cursorMovement_data() {
        transcriptColumns();
        // The second feed starts on row 2, below both lines. Going up two reaches line1, and 2K
        // clears it before the new text, so nothing of the old line is left behind "new".
        transcript("block redraw with A and 2K",
                   {"line1" CR LF "line2" CR LF, CSI "2A" CR CSI "2K"
                                                     "new"},
                   {"new", "line2", ""}, 0, 3);
        // Upward moves keep the column. After "b" it is 1, so X lands behind a, not over it.
        transcript("A stops at the top",
                   {"a" CR LF "b", CSI "9A"
                                       "X"},
                   {"aX", "b"}, 0, 2);
        transcript("A without parameter moves one",
                   {"a" CR LF "b" CSI "A"
                    "X"},
                   {"aX", "b"}, 0, 2);
        transcript("A with 0 moves one",
                   {"a" CR LF "b" CSI "0A"
                    "X"},
                   {"aX", "b"}, 0, 2);
        // A list is not read as its first or last number but replaced by the default. From row 2
        // the cursor goes up one line, not two, and X is padded to column 1 on the empty line.
        transcript("parameter list counts as 1",
                   {"a" CR LF CR LF "b" CSI "1;2A"
                    "X"},
                   {"a", " X", "b"}, 1, 2);
        transcript("leading zeros",
                   {"a" CR LF CR LF "b" CSI "002A"
                    "X"},
                   {"aX", "", "b"}, 0, 2);
        // Moving down past the last line creates the lines in between. From row 0 the cursor
        // reaches row 3 and keeps column 1.
        transcript("B adds lines",
                   {"a" CSI "3B"
                    "b"},
                   {"a", "", "", " b"}, 3, 2);
        transcript("B without parameter",
                   {"a" CSI "B"
                    "b"},
                   {"a", " b"}, 1, 2);
        transcript("E returns the carriage",
                   {"abc" CSI "2E"
                    "x"},
                   {"abc", "", "x"}, 2, 1);
        transcript("F returns the carriage",
                   {"abc" CR LF "def" CSI "F"
                    "X"},
                   {"Xbc", "def"}, 0, 1);
        transcript("F stops at the top",
                   {"abc" CSI "5F"
                    "X"},
                   {"Xbc"}, 0, 1);
        // Column parameters count from 1, so 3 means index 2 and X replaces c.
        transcript("G moves to a column",
                   {"abcdef" CSI "3G"
                    "X"},
                   {"abXdef"}, 0, 3);
        transcript("G without parameter is column 0",
                   {"abc" CSI "G"
                    "X"},
                   {"Xbc"}, 0, 1);
        transcript("G 0 is column 0",
                   {"abc" CSI "0G"
                    "X"},
                   {"Xbc"}, 0, 1);
        transcript("G 1 is column 0",
                   {"abc" CSI "1G"
                    "X"},
                   {"Xbc"}, 0, 1);
        // The cursor goes to index 4 on a line of two characters. The two missing cells are filled
        // with spaces when X is written, not by the move.
        transcript("G beyond the line pads",
                   {"ab" CSI "5G"
                    "X"},
                   {"ab  X"}, 0, 5);
        // The fallback for a list is the default column, so the cursor goes neither to column 2
        // nor to column 5.
        transcript("G with a parameter list is column 0",
                   {"abc" CSI "2;5G"
                    "X"},
                   {"Xbc"}, 0, 1);
        // Rows count from 1 as well: 5 means index 4. The missing lines are created and the column
        // stays 1.
        transcript("d goes to a line",
                   {"a" CSI "5d"
                    "b"},
                   {"a", "", "", "", " b"}, 4, 2);
        transcript("d upwards",
                   {"a" CR LF "b" CR LF "c" CSI "d"
                    "X"},
                   {"aX", "b", "c"}, 0, 2);
        transcript("d with a parameter list is line 1",
                   {"a" CR LF "b" CSI "3;1d"
                    "X"},
                   {"aX", "b"}, 0, 2);
        // Were D obeyed, x would replace the 3; instead it is appended. The second feed has C
        // after a CR, and Z still lands at column 0.
        transcript("D and C are ignored",
                   {"12345" CSI "3D"
                    "x",
                    CR CSI "2C"
                           "Z"},
                   {"Z2345x"}, 0, 1);
        transcript("H and J are ignored",
                   {"abc" CSI "H" CSI "2J"
                    "d"},
                   {"abcd"}, 0, 4);
        // The number is capped at 65535 instead of overflowing. That is index 65534, so a is
        // followed by 65533 spaces and b, and the cursor ends at 65535.
        transcript("huge parameters saturate",
                   {"a" CSI "99999999999999999999999G"
                    "b"},
                   {"a" + QString(65533, u' ') + "b"}, 0, 65535);
        transcript("huge moves up stop at the top",
                   {"a" CR LF "b" CSI "99999999999999999999A"
                    "X"},
                   {"aX", "b"}, 0, 2);
    }
    void cursorMovement() { runTranscript(); }

    void erase_data() {
        transcriptColumns();
        // 2G puts the cursor on index 1, and the erasure takes the character under the cursor with
        // it: b and c go, a stays.
        transcript("K erases to the end", {"abc" CSI "2G" CSI "K"}, {"a"}, 0, 1);
        transcript("0K erases to the end", {"abc" CSI "2G" CSI "0K"}, {"a"}, 0, 1);
        transcript("3K erases to the end", {"abc" CSI "2G" CSI "3K"}, {"a"}, 0, 1);
        // Index 5 is already past the text, so there is nothing to erase. The line is not padded,
        // and the cursor stays where it was.
        transcript("K beyond the end does nothing", {"abc" CSI "6G" CSI "K"}, {"abc"}, 0, 5);
        // The erasure includes the cursor's own cell and replaces characters with spaces, so c
        // keeps its column.
        transcript("1K blanks through the cursor", {"abc" CSI "2G" CSI "1K"}, {"  c"}, 0, 1);
        // Only the three existing characters become spaces; the line does not grow to reach the
        // cursor at index 8.
        transcript("1K beyond the end blanks the line", {"abc" CSI "9G" CSI "1K"}, {"   "}, 0, 8);
        // The line is empty afterwards but the cursor is still at 3, so d is written behind three
        // padding spaces.
        transcript("2K empties the line and keeps the column",
                   {"abc" CSI "2K"
                    "d"},
                   {"   d"}, 0, 4);
        transcript("K with a parameter list erases to the end", {"abc" CSI "2G" CSI "2;1K"}, {"a"},
                   0, 1);
        transcript("K leaves other lines alone", {"abc" CR LF "def" CSI "A" CSI "2K"}, {"", "def"},
                   0, 3);
        transcript("2K on a line with combining marks",
                   {"e\u0301\U0001F37A" CR CSI "2K"
                    "plain"},
                   {"plain"}, 0, 5);
        // The accent shares column 0 with its e, so 3G points at y. Counting UTF-16 units instead
        // would cut off the x as well.
        transcript("K after a combining mark keeps it", {"e\u0301xyz" CSI "3G" CSI "K"},
                   {"e\u0301x"}, 0, 2);
        // Each pair is one column and turns into one space. Blanking by UTF-16 unit would leave
        // four spaces before the b.
        transcript("1K over a surrogate pair", {"\U0001F37A\U0001F37Ab" CSI "2G" CSI "1K"}, {"  b"},
                   0, 1);
    }
    void erase() { runTranscript(); }

    void escapes_data() {
        transcriptColumns();
        transcript("private sequences are ignored",
                   {CSI "?25l"
                        "a" CSI "?2026h" CSI "?25h"},
                   {"a"}, 0, 1);
        // The marks ? and > make these different sequences from plain A and K: the row stays 1 and
        // b is not erased.
        transcript("private sequences are not applied",
                   {"a" CR LF "b" CSI "?1A" CSI ">2K"
                    "c"},
                   {"a", "bc"}, 1, 2);
        transcript("colours are ignored",
                   {CSI "31m"
                        "red" CSI "0m"},
                   {"red"}, 0, 3);
        // The first feed draws two lines and returns to the start of the first with 1F. The second
        // overwrites that line with a longer text, goes down, clears the next line with K before
        // writing it again, and ends with 0G at column 0 of row 1.
        transcript("download queue redraw",
                   {CSI "?2026h" CSI "34m"
                        "\u2819" CSI "0m Bottle a" CR LF CSI "K" CSI "34m"
                        "\u2819" CSI "0m Bottle b" CSI "K" CSI "1F" CSI "?2026l",
                    CSI "?2026h" CSI "32m"
                        "\u2714\uFE0E" CSI "0m Bottle a done" CR LF CSI "K" CSI "34m"
                        "\u281A" CSI "0m Bottle b" CSI "K" CSI "0G" CSI "?2026l"},
                   {"\u2714\uFE0E Bottle a done", "\u281A Bottle b"}, 1, 0);
        transcript("OSC ended by BEL", {ESC "]0;title" BEL "x"}, {"x"}, 0, 1);
        transcript("OSC ended by ESC backslash",
                   {ESC "]0;title" ESC "\\"
                        "x"},
                   {"x"}, 0, 1);
        // The ESC ends the title, and the scalar behind it is skipped along with it whatever it
        // is. Only x is shown.
        transcript("OSC ended by ESC and any scalar",
                   {ESC "]0;title" ESC "\U0001F37A"
                        "x"},
                   {"x"}, 0, 1);
        // Inside a title CR and LF are not carried out, so the screen keeps a single line and b is
        // lost as well. This is why a caller that reads in pieces must hold back an open sequence.
        transcript("OSC without end drops the rest of the feed", {"a" ESC "]0;title" CR LF "b"},
                   {"a"}, 0, 1);
        transcript("OSC ending in ESC drops the rest", {"a" ESC "]0;title" ESC}, {"a"}, 0, 1);
        // An open sequence is not remembered between calls: the next feed starts as plain text, so
        // b appears on the screen.
        transcript("OSC introducer at the end", {"a" ESC "]", "b"}, {"ab"}, 0, 2);
        transcript("ESC at the end is dropped", {"ab" ESC, "c"}, {"abc"}, 0, 3);
        transcript("incomplete CSI drops the rest of the feed", {"ab" CSI "12", "X"}, {"abX"}, 0,
                   3);
        transcript("incomplete private CSI is dropped", {"ab" CSI "?25", "c"}, {"abc"}, 0, 3);
        transcript("other ESC sequences skip two scalars",
                   {"a" ESC "7"
                    "b" ESC "="
                    "c" ESC "c"},
                   {"abc"}, 0, 3);
        // The first ESC is dropped and the second begins a control sequence. 2K clears the line
        // with the cursor at 1, so b follows one space.
        transcript("ESC ESC starts over", {"a" ESC ESC "[2Kb"}, {" b"}, 0, 2);
        transcript("ESC cancels a charset designation",
                   {"ab" ESC "(" CSI "2K"
                    "c"},
                   {"  c"}, 0, 3);
        // The CR and LF take effect at once while the designation stays open. The b then ends it
        // and is swallowed, leaving the second line empty.
        transcript("controls inside a charset designation are carried out", {"a" ESC "(" CR LF "b"},
                   {"a", ""}, 1, 0);
        // Here B ends the designation, so the b after it is ordinary text.
        transcript("designation finished after a line break", {"a" ESC "(" CR LF "Bb"}, {"a", "b"},
                   1, 1);
        // The space, the accented letter and DEL are passed over until B arrives. The literal is
        // split after \x7f because B would otherwise be read as another hex digit.
        transcript("only 0x30 to 0x7E ends a charset designation",
                   {"a" ESC "( \u00E9\x7f"
                    "Bb"},
                   {"ab"}, 0, 2);
        // ESC still waits for its next character while the CR moves the cursor to column 0. The
        // "[K" then completes the sequence and erases ab from the start.
        transcript("controls after a lone ESC are carried out",
                   {"ab" ESC CR "[K"
                    "c"},
                   {"c"}, 0, 1);
        // The CR comes first, so K erases from column 0 and removes the whole of abc.
        transcript("CR inside a control sequence", {"abc" CSI CR "Kx"}, {"x"}, 0, 1);
        // BS moves the cursor from 3 to 2 before K runs, which is why c is erased.
        transcript("BS inside a control sequence", {"abc" CSI BS "K"}, {"ab"}, 0, 2);
        // LF goes to row 1 while the parameter 1 is kept. G then moves to column 0 of the new row.
        transcript("LF inside a control sequence",
                   {"ab" CSI "1" LF "G"
                    "c"},
                   {"ab", "c"}, 1, 1);
        // The tab is written at column 1 while the sequence is still open. G with parameter 1 then
        // returns to column 0, and b replaces a.
        transcript("other controls inside a control sequence are written",
                   {"a" CSI "1\tG"
                    "b"},
                   {"b\t"}, 0, 1);
        // The first sequence and its parameter are thrown away, and only 2K is carried out. With
        // the 1 still in force, something other than an empty line would remain.
        transcript("ESC cancels a control sequence", {"abc" CSI "1" ESC "[2K"}, {""}, 0, 3);
        transcript("DEL inside a control sequence is ignored", {"abc" CSI "2\x7fK"}, {""}, 0, 3);
        // The space before the final letter makes "2 K" a different sequence from 2K, so the line
        // is not erased.
        transcript("intermediates belong to the control sequence",
                   {"abc" CSI "2 q" CSI "2 K"
                    "d"},
                   {"abcd"}, 0, 4);
        transcript("colon parameters belong to the control sequence",
                   {"a" CSI "38:5:1m"
                    "b"},
                   {"ab"}, 0, 2);
        transcript("controls inside OSC belong to the title", {"a" ESC "]0;ti" CR LF "tle" BEL "b"},
                   {"ab"}, 0, 2);
        // The ESC that closes the title is also the start of 2K, so the line is cleared and c is
        // written at column 2.
        transcript("ESC inside OSC starts the next sequence",
                   {"ab" ESC "]0;t" CSI "2K"
                    "c"},
                   {"  c"}, 0, 3);
        // The two halves of the pair count as one scalar. Skipping a single UTF-16 unit would
        // leave half a character on the screen.
        transcript("ESC before a surrogate pair skips the pair",
                   {"a" ESC "\U0001F37A"
                    "b"},
                   {"ab"}, 0, 2);
        transcript("charset designation is skipped whole",
                   {"a" ESC "(B"
                    "b" ESC "("
                    "0c"},
                   {"abc"}, 0, 3);
        // Two sequences directly after one another; the B and the m must not show up as text.
        transcript("tput sgr0",
                   {"a" ESC "(B" CSI "m"
                    "b"},
                   {"ab"}, 0, 2);
        transcript("CSI ignores an unknown final",
                   {"ab" CSI "5~"
                    "c"},
                   {"abc"}, 0, 3);
    }
    void escapes() { runTranscript(); }

    void characters_data() {
        transcriptColumns();
        transcript("combining acute joins its base",
                   {"e\u0301" CR CSI "2G"
                    "x"},
                   {"e\u0301x"}, 0, 2);
        // A mark joins the character left of the cursor, and at column 0 there is none. The second
        // mark is dropped too, although a stands under the cursor.
        transcript("combining at column 0 is dropped",
                   {"\u0301"
                    "a" CR "\u0301"},
                   {"a"}, 0, 0);
        // The cursor is at index 3 and nothing stands at index 2. The mark is dropped without
        // padding the line, and the column does not move.
        transcript("combining beyond the end is dropped",
                   {"a" CSI "4G"
                    "\u0301"},
                   {"a"}, 0, 3);
        // The mark joins a, left of the cursor at 1, and does not advance the cursor, so X then
        // replaces b.
        transcript("combining joins the character before the cursor",
                   {"abc" CR CSI "2G"
                    "\u0301"
                    "X"},
                   {"a\u0301Xc"}, 0, 2);
        transcript("a cluster is one column",
                   {"e\u0301\u0302x" CR CSI "2G"
                    "Y"},
                   {"e\u0301\u0302Y"}, 0, 2);
        // Writing on column 0 removes the e together with its accent; no mark is left to attach
        // itself to the new a.
        transcript("overwriting a cluster replaces all of it", {"e\u0301x" CR "ab"}, {"ab"}, 0, 2);
        transcript("variation selector joins",
                   {"\u2714\uFE0E ok" CR CSI "2G"
                    "!"},
                   {"\u2714\uFE0E!ok"}, 0, 2);
        transcript("enclosing mark joins",
                   {"1\u20DDx" CR CSI "2G"
                    "y"},
                   {"1\u20DDy"}, 0, 2);
        transcript("zero width non-joiner joins",
                   {"a\u200Cb" CR CSI "2G"
                    "c"},
                   {"a\u200Cc"}, 0, 2);
        transcript("spacing mark that extends joins",
                   {"\u0995\u09BEx" CR CSI "2G"
                    "y"},
                   {"\u0995\u09BEy"}, 0, 2);
        // This vowel sign does not extend the character before it, so it takes column 1 for itself
        // and y replaces it. In the row above the sign does extend its base, and y replaces the x
        // instead.
        transcript("spacing mark that does not extend is a character",
                   {"\u0915\u093Ex" CR CSI "2G"
                    "y"},
                   {"\u0915yx"}, 0, 2);
        transcript("supplementary combining mark joins",
                   {"a\U0001D167b" CR CSI "2G"
                    "c"},
                   {"a\U0001D167c"}, 0, 2);
        // Replacing one column removes two UTF-16 units here, so the stored text becomes shorter
        // while the columns stay the same.
        transcript("surrogate pair is one column", {"\U0001F37Ax" CR "Y"}, {"Yx"}, 0, 1);
        transcript("write over a surrogate pair",
                   {"a\U0001F37Ab" CR CSI "2G"
                    "c"},
                   {"acb"}, 0, 2);
        transcript("surrogate pair over ASCII",
                   {"abc" CR CSI "2G"
                    "\U0001F37A"},
                   {"a\U0001F37Ac"}, 0, 2);
        // The skin tone modifier is not a combining mark for the model. It has its own column, and
        // x replaces it.
        transcript("emoji with modifiers",
                   {"\U0001F44D\U0001F3FD" CR CSI "2G"
                    "x"},
                   {"\U0001F44Dx"}, 0, 2);
        // The character fills one column, so index 3 needs two padding spaces.
        transcript("padding after a surrogate pair",
                   {"\U0001F37A" CSI "4G"
                    "x"},
                   {"\U0001F37A  x"}, 0, 4);
        transcript("BMP text is one column per character", {"\u2588\u2588\u2591" CR "#"},
                   {"#\u2588\u2591"}, 0, 1);
        transcript("a line becomes plain again",
                   {"\U0001F37A"
                    "bc" CR "a" CR LF "d"},
                   {"abc", "d"}, 1, 1);
        // Neither half has its partner beside it. Each becomes U+FFFD and takes one column, which
        // gives four.
        transcript("lone surrogates become replacement characters",
                   {QStringLiteral("a") + QChar(0xD800) + u'b' + QChar(0xDC00)}, {"a\uFFFDb\uFFFD"},
                   0, 4);
    }
    void characters() { runTranscript(); }

    void seed_data() {
        transcriptColumns();
        seeded("empty", "", {}, {""}, 0, 0);
        seeded("one line, cursor after it", "abc", {}, {"abc"}, 0, 3);
        seeded("trailing line feed", "abc\n", {}, {"abc", ""}, 1, 0);
        seeded("consecutive line feeds", "a\n\n\nb", {}, {"a", "", "", "b"}, 3, 1);
        seeded("feeding continues at the cursor", "x\ny", {"z"}, {"x", "yz"}, 1, 2);
        // The seed holds four UTF-16 units but two characters, so the cursor starts at column 2
        // and x ends at 3.
        seeded("clusters count as one character", "e\u0301\U0001F37A", {"x"},
               {"e\u0301\U0001F37Ax"}, 0, 3);
        // Seeding splits the text at line feeds and carries out nothing else: the CR and the ESC
        // each take a column of their own.
        seeded("control characters are kept as text", "a\rb\033", {}, {"a\rb\033"}, 0, 4);
        // Unlike in a feed, a leading mark is not dropped. It takes column 0 itself, so a is at
        // column 1 and is replaced by b.
        seeded("combining mark opening a line is kept", "\u0301a",
               {CR CSI "2G"
                       "b"},
               {"\u0301b"}, 0, 2);
    }
    void seed() { runTranscript(); }

    // The first feed leaves several lines and a cursor on row 4, so the later checks would notice
    // anything that seed() or reset() left behind.
    void seedReplacesEverything() {
        TerminalEmulator terminal;
        terminal.feed(u"old\r\nlines\r\n\033[5d");
        terminal.seed(QStringLiteral("new"));
        QCOMPARE(terminal.render(), QStringLiteral("new"));
        QCOMPARE(terminal.utf8Size(), 3);
        terminal.reset();
        QCOMPARE(terminal.render(), QString());
        QCOMPARE(terminal.lineCount(), 1);
        QCOMPARE(terminal.row(), 0);
        QCOMPARE(terminal.column(), 0);
        QCOMPARE(terminal.utf8Size(), 0);
    }

    // Nothing is cut while the size is at or below the limit. Above it the newest lines stay as
    // long as their bytes, plus one for each line, fit half the limit. The newest line stays in
    // any case.
    void trim_data() {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("trimmed");
        QTest::addColumn<QStringList>("screen");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");

        QTest::newRow("under the limit")
            << "abc\ndef"
            << "" << 100 << false << QStringList{"abc", "def"} << 1 << 3;
        QTest::newRow("exactly the limit")
            << "abc\ndef"
            << "" << 7 << false << QStringList{"abc", "def"} << 1 << 3;
        // The text has 13 bytes, over 12, and half the limit is 6. "dd" costs 3 and "cc" brings
        // the sum to 6, which still fits; "bb" would make it 9.
        QTest::newRow("keeps lines fitting half the limit")
            << "aaaa\nbb\ncc\ndd"
            << "" << 12 << true << QStringList{"cc", "dd"} << 1 << 2;
        QTest::newRow("newest line kept even when too long")
            << "a\nbbbbbbbbbb"
            << "" << 4 << true << QStringList{"bbbbbbbbbb"} << 0 << 10;
        QTest::newRow("limit 0 keeps the newest line")
            << "abc\ndef"
            << "" << 0 << true << QStringList{"def"} << 0 << 3;
        QTest::newRow("empty screen, limit 0") << ""
                                               << "" << 0 << false << QStringList{""} << 0 << 0;
        // The text is 4 + 1 + 4 = 9 bytes, so it is trimmed at 8. Counted in UTF-16 units it would
        // be 5 and would stay.
        QTest::newRow("counts UTF-8 bytes")
            << "\u00E9\u00E9\n\U0001F37A"
            << "" << 8 << true << QStringList{"\U0001F37A"} << 0 << 1;
        // The last line is 3 bytes, which makes 5 in all. Counting UTF-16 units would give 4,
        // exactly the limit, and nothing would be cut.
        QTest::newRow("counts combining marks")
            << "x\ne\u0301"
            << "" << 4 << true << QStringList{"e\u0301"} << 0 << 1;
        // The cursor stands on b, row 1, and three lines go. It keeps row number 1 and so ends up
        // on e; it is not moved up with the text.
        QTest::newRow("cursor clamped, not shifted")
            << "a\nb\nc\nd\ne" << CSI "2d" << 8 << true << QStringList{"d", "e"} << 1 << 1;
        // The cursor is at row 2, index 4. Only "d" is left, so the row becomes 0 and the column
        // 1, just behind the text.
        QTest::newRow("column clamped to the line")
            << "a\nb\nccccc\nd" << CSI "3d" CSI "5G" << 6 << true << QStringList{"d"} << 0 << 1;
        // The empty last line costs 1 and "bb" 3, together 4, exactly half of 8.
        QTest::newRow("empty trailing line kept")
            << "aaaaaa\nbb\n"
            << "" << 8 << true << QStringList{"bb", ""} << 1 << 0;
    }

    void trim() {
        QFETCH(QString, seed);
        QFETCH(QString, feed);
        QFETCH(int, limit);
        QFETCH(bool, trimmed);
        QFETCH(QStringList, screen);
        QFETCH(int, row);
        QFETCH(int, column);

        TerminalEmulator terminal;
        terminal.seed(seed);
        terminal.feed(feed);
        QCOMPARE(terminal.trim(limit), trimmed);
        QCOMPARE(terminal.render(), screen.join(u'\n'));
        QCOMPARE(terminal.row(), row);
        QCOMPARE(terminal.column(), column);
        QCOMPARE(consistencyError(terminal), QString());
    }

    // The screen has 18 bytes and half the limit is 6, which "third" fills with its extra byte.
    // The cursor must still be behind that word, now on row 0, or the "!" would land elsewhere.
    void trimContinuesAfterwards() {
        TerminalEmulator terminal;
        terminal.feed(u"first\r\nsecond\r\nthird");
        QVERIFY(terminal.trim(12));
        QCOMPARE(terminal.render(), QStringLiteral("third"));
        terminal.feed(u"!\r\nfourth");
        QCOMPARE(terminal.render(), QStringLiteral("third!\nfourth"));
        QCOMPARE(consistencyError(terminal), QString());
    }

    void trimLargeScreen() {
        // Each line holds one character, so the text has 1199999 bytes. Half the limit is 250000
        // and each line costs 2, which leaves 125000 lines.
        constexpr int lines = 600000;
        QString text;
        text.reserve(2 * lines);
        for (int k = 0; k < lines; ++k) {
            if (k > 0)
                text.append(u'\n');
            // Neighbouring lines differ, so a cut that is off by one line changes the rendering.
            text.append(QChar(u'a' + k % 26));
        }
        TerminalEmulator terminal;
        terminal.seed(text);
        QCOMPARE(terminal.utf8Size(), 2 * lines - 1);

        QVERIFY(terminal.trim(500000));
        QCOMPARE(terminal.lineCount(), 125000);
        QCOMPARE(terminal.utf8Size(), 2 * 125000 - 1);
        QCOMPARE(terminal.render(), text.right(2 * 125000 - 1));
        QCOMPARE(terminal.row(), 124999);
        QCOMPARE(terminal.column(), 1);

        // What is left has 249999 bytes, below the limit, so a second call has nothing to do.
        // Trimming to half leaves room to grow before the next cut.
        QVERIFY(!terminal.trim(500000));
        QCOMPARE(terminal.lineCount(), 125000);
    }

    // Each of the 100 lines costs 10 bytes with its line feed and the last line is empty, hence
    // 1000. The cursor is moved into the middle first to show that a call which trims nothing does
    // not clamp it either.
    void trimSmallScreenIsNoOp() {
        TerminalEmulator terminal;
        for (int k = 0; k < 100; ++k)
            terminal.feed(u"123456789\r\n");
        terminal.feed(u"\033[50d\033[4G");
        QCOMPARE(terminal.utf8Size(), 1000);
        const QString before = terminal.render();

        QVERIFY(!terminal.trim(500000));
        QCOMPARE(terminal.render(), before);
        QCOMPARE(terminal.row(), 49);
        QCOMPARE(terminal.column(), 3);
    }

    void renderLines_data() {
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("expected");

        QTest::newRow("all") << qsizetype(0) << qsizetype(4) << "a\nbb\n\nd";
        // Rows 1 and 2 are "bb" and an empty line. The line feed is the separator between them,
        // not an ending.
        QTest::newRow("middle") << qsizetype(1) << qsizetype(2) << "bb\n";
        QTest::newRow("bottom rows") << qsizetype(2) << qsizetype(2) << "\nd";
        QTest::newRow("count past the end") << qsizetype(3) << qsizetype(100) << "d";
        QTest::newRow("first past the end") << qsizetype(4) << qsizetype(1) << "";
        // The count runs from the row asked for: rows -2, -1 and 0, of which only row 0 exists.
        // Setting first to 0 before counting would return three lines.
        QTest::newRow("negative first") << qsizetype(-2) << qsizetype(3) << "a";
        QTest::newRow("zero count") << qsizetype(1) << qsizetype(0) << "";
        // Adding first to this count would overflow, so the end has to be limited to the lines
        // left.
        QTest::newRow("huge count")
            << qsizetype(1) << std::numeric_limits<qsizetype>::max() << "bb\n\nd";
    }

    void renderLines() {
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, count);
        QFETCH(QString, expected);

        TerminalEmulator terminal;
        terminal.seed(QStringLiteral("a\nbb\n\nd"));
        QCOMPARE(terminal.renderLines(first, count), expected);
    }

    // Each row gives a text, what arrives after it, and how many UTF-16 units of the text can be
    // fed at once without cutting into a sequence or a character.
    void completePrefixLength_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("continuation");
        QTest::addColumn<int>("length");

        QTest::newRow("plain text") << "abc"
                                    << "def" << 3;
        // One unit for a, 4 for 2A with its introducer, 6 for the title, 3 for the designation and
        // 2 for ESC 7 make 16, the whole text.
        QTest::newRow("complete sequences") << "a" CSI "2A" ESC "]0;t" BEL ESC "(B" ESC "7"
                                            << "b" << 16;
        QTest::newRow("lone ESC") << "ab" ESC << "[2Kc" << 2;
        QTest::newRow("CSI without final") << "ab" CSI "1;"
                                           << "2Hc" << 2;
        QTest::newRow("private CSI without final") << "ab" CSI "?25"
                                                   << "lc" << 2;
        QTest::newRow("OSC without end") << "ab" ESC "]0;ti"
                                         << "tle" BEL "c" << 2;
        // The ESC may be half of the terminator. Feeding the title without it would lose the
        // title's end, so the cut lies before the title and not before the last ESC.
        QTest::newRow("OSC ending in ESC") << "ab" ESC "]0;t" ESC << "\\c" << 2;
        QTest::newRow("charset designation without final") << "ab" ESC "("
                                                           << "Bc" << 2;
        QTest::newRow("after a complete sequence") << "a" CSI "A"
                                                      "x" CSI
                                                   << "Kz" << 5;
        QTest::newRow("designation holding a line break") << "ab" ESC "(" CR LF << "Bc" << 2;
        // The second ESC cancels the designation, but the cut still goes back to the first one: a
        // prefix ending in between would itself end in an open sequence.
        QTest::newRow("designation cancelled by an unfinished CSI") << "ab" ESC "(" CR CSI "1"
                                                                    << "Kc" << 2;
        QTest::newRow("OSC ended by an unfinished CSI") << "ab" ESC "]0;t" CSI << "2Kc" << 2;
        QTest::newRow("CSI holding a carriage return") << "ab" CSI "2" CR << "Kc" << 2;
        const QChar high(0xD83C);
        const QChar low(0xDF7A);
        // Fed alone, the first half would become U+FFFD and could not join the second half later.
        QTest::newRow("high surrogate at the end")
            << QStringLiteral("ab") + high << low + u'c' << 2;
        QTest::newRow("ESC before a high surrogate at the end")
            << QStringLiteral("ab" ESC) + high << low + u'c' << 2;
    }

    // Checks the length itself and then what it is for: a feed cut at that place has to behave
    // like a feed without a cut.
    void completePrefixLength() {
        QFETCH(QString, text);
        QFETCH(QString, continuation);
        QFETCH(int, length);

        QCOMPARE(TerminalEmulator::completePrefixLength(text), length);

        // Holding the tail back until more arrives gives the screen of one uninterrupted feed.
        TerminalEmulator whole;
        // Gives the sequences lines to move over and erase. The copy on the next line starts from
        // exactly the same screen and cursor.
        whole.feed(u"0\r\n1\r\n");
        TerminalEmulator split = whole;
        whole.feed(text + continuation);
        split.feed(QStringView(text).first(length));
        // The held tail goes in front of the new text in a single call, because an open sequence
        // does not carry over from one feed to the next.
        split.feed(text.sliced(length) + continuation);
        QCOMPARE(split.render(), whole.render());
        QCOMPARE(split.row(), whole.row());
        QCOMPARE(split.column(), whole.column());
    }

    // Streams the console really meets and the framing's corner cases, cut at every position:
    // holding back what completePrefixLength leaves, as the pipeline does, and feeding it with
    // the rest must give the screen of one uninterrupted feed.
    void splitAnywhere_data() {
        QTest::addColumn<QString>("stream");
        QTest::newRow("plain lines") << QStringLiteral("abc" CR LF "def" CR LF);
        QTest::newRow("download redraw") << QStringLiteral(
            CSI "?2026h" CSI "34m\u2819" CSI "0m Bottle a" CR LF CSI "K" CSI "34m\u2819" CSI
                "0m Bottle b" CSI "K" CSI "1F" CSI "?2026l" CSI "?2026h" CSI "32m\u2714\uFE0E" CSI
                "0m Bottle a done" CR LF CSI "K" CSI "0G" CSI "?2026l");
        QTest::newRow("progress bar")
            << QStringLiteral("##   20%" CR "####  40%" CR CSI "2K" CR "done" CR LF);
        QTest::newRow("titles and designations")
            << QStringLiteral(ESC "]0;title" BEL "a" ESC "(B" CSI "m" ESC "]2;t" ESC "\\b");
        // The CR, LF and BS here act while a sequence is open. Were a held part fed twice or lost,
        // the cursor would end elsewhere.
        QTest::newRow("controls inside sequences")
            << QStringLiteral("a" ESC "(" CR LF "Bb" CSI "1" LF "Gc" CSI BS "K" ESC CR "[Kd");
        QTest::newRow("sequences cancelled by ESC") << QStringLiteral(
            "ab" ESC "(" CSI "2Kc" ESC ESC "[1Ge" CSI "1" ESC "[Kf" ESC "]0;t" CSI "2Kg");
        // The sequence at the end is dropped by the whole feed and by the split one alike, so the
        // screens must still agree.
        QTest::newRow("unfinished sequence at the end") << QStringLiteral("ab" CR LF "c" CSI "1");
        // Some cuts fall between the two halves of a surrogate pair, one of them right after an
        // ESC, and others between a base character and its mark.
        QTest::newRow("wide and combining characters") << QStringLiteral(
            "\u4E2D\u6587e\u0301\U0001F469\u200D\U0001F4BB" CR CSI "2G\u0308x" ESC "\U0001F37Ay");
    }

    void splitAnywhere() {
        QFETCH(QString, stream);
        TerminalEmulator whole;
        whole.feed(stream);
        QCOMPARE(consistencyError(whole), QString());
        // Both ends are included: at 0 the first feed is empty, and at the full size the first
        // feed holds back only what is unfinished.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            const qsizetype ready = TerminalEmulator::completePrefixLength(stream.first(cut));
            QVERIFY2(ready <= cut, qPrintable(QStringLiteral("cut %1").arg(cut)));
            // What is ready is complete on its own.
            QCOMPARE(TerminalEmulator::completePrefixLength(stream.first(ready)), ready);
            TerminalEmulator split;
            split.feed(QStringView(stream).first(ready));
            // Starts at ready, not at cut, so the held part is fed again together with the rest of
            // the stream.
            split.feed(QStringView(stream).sliced(ready));
            const QString where = QStringLiteral("cut %1, ready %2").arg(cut).arg(ready);
            QVERIFY2(split.render() == whole.render(), qPrintable(where));
            QVERIFY2(split.row() == whole.row(), qPrintable(where));
            QVERIFY2(split.column() == whole.column(), qPrintable(where));
        }
    }

    // Random streams mixing plain, wide-unit and combining characters with cursor movement and
    // erasure, checked against a deliberately naive model that keeps one string per character.
    void matchesNaiveModel() {
        // Each line is a list of cells, and a cell is one character with the marks that joined it.
        // A column is then simply a list index, at the price of rendering everything anew for each
        // question.
        struct Naive {
            QList<QStringList> lines{QStringList()};
            qsizetype row = 0;
            qsizetype col = 0;

            QStringList& line() { return lines[row]; }
            // Must follow a move down before line() is used, since line() indexes the list without
            // a check of its own.
            void grow() {
                while (lines.size() <= row)
                    lines.append(QStringList());
            }
            void write(const QString& character) {
                // Cells are padded here and not when the cursor moves, so a move past the end
                // leaves the line as it was until something is written.
                while (line().size() < col)
                    line().append(QStringLiteral(" "));
                if (col < line().size())
                    line()[col] = character;
                else
                    line().append(character);
                ++col;
            }
            void attach(const QString& mark) {
                // Needs an existing cell left of the cursor. Column 0 and a cursor beyond the end
                // plus one drop the mark.
                if (col >= 1 && col <= line().size())
                    line()[col - 1] += mark;
            }
            QString render() const {
                QStringList texts;
                for (const QStringList& characters : lines)
                    texts.append(characters.join(QString()));
                return texts.join(u'\n');
            }
            void trim(qsizetype limit) {
                if (limit >= render().toUtf8().size())
                    return;
                qsizetype sum = 0;
                QList<QStringList> kept;
                for (qsizetype k = lines.size() - 1; k >= 0; --k) {
                    // The extra 1 stands for the line feed and is counted for the last line as
                    // well, as in the trim table.
                    sum += lines[k].join(QString()).toUtf8().size() + 1;
                    // The check on kept lets the newest line through however long it is, so the
                    // list is not left empty and the clamping below has a row to use.
                    if (sum > limit / 2 && !kept.isEmpty())
                        break;
                    kept.prepend(lines[k]);
                }
                lines = kept;
                row = std::min(row, lines.size() - 1);
                col = std::min(col, line().size());
            }
        };

        const QStringList characters{"a", "bc", "xyz.", "\u00E9", "\u2588", "\U0001F37A"};
        const QStringList marks{"\u0301", "\uFE0E", "\U0001D167"};
        const QStringList parameters{"", "0", "1", "2", "3"};
        // The constant seed makes each run produce the same streams, so a failure can be repeated.
        QRandomGenerator random(20261215);
        for (int round = 0; round < 300; ++round) {
            TerminalEmulator terminal;
            Naive naive;
            QString stream;
            for (int step = 0; step < 60; ++step) {
                // Of twelve values, three write text, one each gives a mark, CR, LF and BS, and
                // the remaining five give a control sequence.
                const int choice = random.bounded(12);
                if (choice < 3) {
                    const QString text = characters.at(random.bounded(characters.size()));
                    stream += text;
                    // Walks the text by character and takes a surrogate pair as one step, because
                    // the model needs one cell for each column.
                    for (qsizetype k = 0; k < text.size(); k += text.at(k).isSurrogate() ? 2 : 1)
                        naive.write(text.mid(k, text.at(k).isSurrogate() ? 2 : 1));
                } else if (choice == 3) {
                    const QString mark = marks.at(random.bounded(marks.size()));
                    stream += mark;
                    naive.attach(mark);
                } else if (choice == 4) {
                    stream += CR;
                    naive.col = 0;
                } else if (choice == 5) {
                    stream += LF;
                    ++naive.row;
                    naive.grow();
                } else if (choice == 6) {
                    stream += BS;
                    naive.col = std::max<qsizetype>(naive.col - 1, 0);
                } else {
                    const QString parameter = parameters.at(random.bounded(parameters.size()));
                    const qsizetype value = parameter.isEmpty() ? 0 : parameter.toInt();
                    // A missing parameter and 0 both move by one line. G, d and K use value
                    // instead, where 0 keeps its own meaning.
                    const qsizetype count = std::max<qsizetype>(value, 1);
                    const char final = "ABEFGKd"[random.bounded(7)];
                    stream += CSI + parameter + QChar::fromLatin1(final);
                    if (final == 'A' || final == 'F')
                        naive.row = std::max<qsizetype>(naive.row - count, 0);
                    if (final == 'B' || final == 'E')
                        naive.row += count;
                    if (final == 'd')
                        naive.row = std::max<qsizetype>((parameter.isEmpty() ? 1 : value) - 1, 0);
                    if (final == 'E' || final == 'F')
                        naive.col = 0;
                    if (final == 'G')
                        naive.col = std::max<qsizetype>(value - 1, 0);
                    // B, E and d may have put the row below the last line. The lines have to exist
                    // before K reads the current one.
                    naive.grow();
                    if (final == 'K' && value == 2)
                        naive.line().clear();
                    else if (final == 'K' && value == 1)
                        for (qsizetype k = 0; k < std::min(naive.line().size(), naive.col + 1); ++k)
                            naive.line()[k] = QStringLiteral(" ");
                    else if (final == 'K' && naive.col < naive.line().size())
                        naive.line().resize(naive.col);
                }
                // About one step in twenty feeds what has been collected and trims. Steps append
                // whole sequences, so the stream is not cut inside one, and both models are
                // trimmed at the same point.
                if (random.bounded(20) == 0) {
                    terminal.feed(stream);
                    stream.clear();
                    const qsizetype limit = random.bounded(40);
                    terminal.trim(limit);
                    naive.trim(limit);
                }
            }
            terminal.feed(stream);
            QCOMPARE(terminal.render(), naive.render());
            QCOMPARE(terminal.row(), naive.row);
            QCOMPARE(terminal.column(), naive.col);
            QCOMPARE(consistencyError(terminal), QString());
        }
    }

    // firstWritten is the topmost line a view has to read again, counted after the dropped lines
    // are gone. A value equal to the old line count means that no existing line was touched. A
    // trimLimit of 0 skips the trim.
    void changesSayWhichLinesWereWritten_data() {
        QTest::addColumn<QString>("fed");
        QTest::addColumn<qsizetype>("trimLimit");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<qsizetype>("dropped");
        QTest::addColumn<qsizetype>("firstWritten");
        // The screen holds "zero\none\ntwo\n" with the cursor on the empty fourth line.
        QTest::newRow("nothing") << QString() << qsizetype(0) << false << qsizetype(0)
                                 << qsizetype(4);
        QTest::newRow("a bare CR moves only the cursor")
            << QStringLiteral("\r") << qsizetype(0) << false << qsizetype(0) << qsizetype(4);
        QTest::newRow("text on the last line")
            << QStringLiteral("three") << qsizetype(0) << false << qsizetype(0) << qsizetype(3);
        // The screen grows to five lines. The old four are unchanged, so the first line to read is
        // the new one, index 4.
        QTest::newRow("a new line below")
            << QStringLiteral("\r\n") << qsizetype(0) << false << qsizetype(0) << qsizetype(4);
        QTest::newRow("a redraw two lines up") << QStringLiteral("\x1b[2A\rONE") << qsizetype(0)
                                               << false << qsizetype(0) << qsizetype(1);
        // Erasing counts as writing: the cursor goes from row 3 to row 1, and the view has to read
        // that line again.
        QTest::newRow("an erase two lines up") << QStringLiteral("\x1b[2A\x1b[2K") << qsizetype(0)
                                               << false << qsizetype(0) << qsizetype(1);
        // The screen has 27 bytes, over 20, and only the new text survives. Three lines are
        // dropped, and the written line moves from index 3 to 0.
        QTest::newRow("trimmed, then written") << QStringLiteral("three and more") << qsizetype(20)
                                               << false << qsizetype(3) << qsizetype(0);
        // TWO is written on row 2. The 13 bytes exceed 12, and half of that, 6, holds the empty
        // line and TWO but not "one". Two lines go, so index 2 becomes 0.
        QTest::newRow("written on a line that stays, then trimmed")
            << QStringLiteral("\x1b[1A\rTWO\r\n") << qsizetype(12) << false << qsizetype(2)
            << qsizetype(0);
        // The word is not fed; the test takes it as the request to call reset().
        QTest::newRow("cleared") << QStringLiteral("reset") << qsizetype(0) << true << qsizetype(0)
                                 << qsizetype(0);
    }
    void changesSayWhichLinesWereWritten() {
        QFETCH(QString, fed);
        QFETCH(qsizetype, trimLimit);
        QFETCH(bool, replaced);
        QFETCH(qsizetype, dropped);
        QFETCH(qsizetype, firstWritten);
        TerminalEmulator terminal;
        terminal.feed(u"zero\r\none\r\ntwo\r\n");
        // Takes the changes of the setup away, so the second call reports only what the row does.
        const TerminalEmulator::Changes first = terminal.takeChanges();
        QVERIFY(first.replaced); // a new screen is a replaced one
        QStringList mirror = terminal.render().split(QLatin1Char('\n'));

        if (fed == QStringLiteral("reset"))
            terminal.reset();
        else
            terminal.feed(fed);
        if (trimLimit > 0)
            QVERIFY(terminal.trim(trimLimit));
        const TerminalEmulator::Changes changes = terminal.takeChanges();
        QCOMPARE(changes.replaced, replaced);
        QCOMPARE(changes.dropped, dropped);
        QCOMPARE(changes.firstWritten, firstWritten);

        // What a view keeping the lines does with them gives the screen.
        if (changes.replaced)
            mirror.clear();
        // The dropped lines must go first, because firstWritten already counts from the new top.
        // Then the remaining old lines are read again, and the loop after that adds the new ones.
        mirror.remove(0, std::min<qsizetype>(changes.dropped, mirror.size()));
        for (qsizetype k = changes.firstWritten; k < mirror.size() && k < terminal.lineCount(); ++k)
            mirror[k] = terminal.lineText(k);
        for (qsizetype k = mirror.size(); k < terminal.lineCount(); ++k)
            mirror.append(terminal.lineText(k));
        QCOMPARE(mirror.join(QLatin1Char('\n')), terminal.render());

        // Taken: nothing is pending any more.
        const TerminalEmulator::Changes again = terminal.takeChanges();
        QVERIFY(!again.replaced);
        QCOMPARE(again.dropped, qsizetype(0));
        // Equal to the line count, so a view that asks again has no line to read.
        QCOMPARE(again.firstWritten, terminal.lineCount());
    }

    // Changing the copy must leave the lines of the original alone. The copy takes over the cursor
    // as well: it starts on row 1, goes up one and rewrites the first line.
    void copiesAreIndependent() {
        TerminalEmulator original;
        original.feed(u"abc\r\n\u00E9");
        TerminalEmulator copy = original;
        copy.feed(u"\033[A\r\033[2Kx");
        QCOMPARE(original.render(), QStringLiteral("abc\n\u00E9"));
        QCOMPARE(copy.render(), QStringLiteral("x\n\u00E9"));
        QCOMPARE(consistencyError(original), QString());
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TerminalEmulatorTest)
#include "TerminalEmulatorTest.moc"

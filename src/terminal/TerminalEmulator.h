#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The console's screen model: turns a command's terminal output into the text a terminal would
// show. Carriage returns, line feeds, backspace, cursor movement and line erasure are applied;
// colours and every other sequence are ignored. Lines have no width limit and the screen grows
// downwards until trimmed. Columns count user-perceived characters (a base scalar with its
// combining scalars), not display cells. A value type: copies are independent.
class TerminalEmulator {
public:
    // One empty line, cursor at (0, 0).
    TerminalEmulator();

    // Back to one empty line with the cursor at (0, 0).
    void reset();

    // Replaces the screen with `text` split at every "\n"; the cursor goes to the end of the last
    // line. Control characters in `text` are kept as characters.
    void seed(const QString& text);

    // Interprets `text`. A C0 control inside an escape sequence is carried out and the sequence
    // goes on; an ESC inside one abandons it and starts a new one. Text that ends inside an
    // escape sequence is interpreted only up to the ESC that opened that sequence (the index
    // completePrefixLength gives): the rest is dropped, so callers hold such a tail back until
    // more has arrived.
    void feed(QStringView text);

    // Every line, joined with "\n"; no line feed is added after the last line.
    QString render() const;

    // Lines [first, first + count), clipped to the screen, joined with "\n".
    QString renderLines(qsizetype first, qsizetype count) const;

    // When the rendering is longer than `utf8Limit` UTF-8 bytes, keeps only the newest whole
    // lines that fit in half the limit (always at least the last line), clamps the cursor and
    // returns true; otherwise changes nothing and returns false.
    bool trim(qsizetype utf8Limit);

    // Number of lines on the screen (at least 1).
    qsizetype lineCount() const;

    // Text of line `index`, an index of an existing line.
    const QString& lineText(qsizetype index) const { return m_lines[size_t(index)].text; }

    // What happened to the lines since the last takeChanges() (or since construction): a view
    // that keeps a copy of the lines brings it up to date from this, without comparing the
    // whole screen.
    struct Changes {
        // The screen was replaced (reset or seed): no old line is known to have survived.
        bool replaced = false;
        // Lines trimmed off the top.
        qsizetype dropped = 0;
        // Index, in today's numbering, of the first line that may have been written since;
        // lines before it are unchanged. lineCount() when none was written.
        qsizetype firstWritten = 0;
    };
    Changes takeChanges();

    // UTF-8 length of render(), kept up to date without rendering.
    qsizetype utf8Size() const;

    // Cursor line, an index of an existing line.
    qsizetype row() const { return m_row; }

    // Cursor column in characters; may lie beyond the end of its line.
    qsizetype column() const { return m_col; }

    // Length of the longest prefix of `text` after which the parser stands outside any escape
    // sequence: the index of the ESC that opened the unfinished sequence at the end (an ESC
    // that abandons a sequence continues it, so the first ESC of such a chain counts), else the
    // whole length, less a trailing high surrogate whose pair has not arrived. Feeding that
    // prefix now and the rest later, after more text has arrived, gives the same screen as
    // feeding the whole text at once.
    static qsizetype completePrefixLength(QStringView text);

private:
    // A character that spans several UTF-16 units (a surrogate pair or a combining sequence):
    // its index among the line's characters, and the units beyond one that it and every such
    // character before it take.
    struct Wide {
        qsizetype character;
        qsizetype extra;
    };

    // A line stores its text once, and besides only its wide characters, in order: nothing while
    // every unit is a character of its own (the common case), a few entries for a line with some
    // emoji or accents, so the offset of a character is a search, not a table of every one.
    struct Line {
        QString text;
        std::vector<Wide> wide;
        qsizetype utf8 = 0;
    };

    static Line makeLine(QStringView text);
    static qsizetype characterCount(const Line& line);
    // Units beyond one taken by the characters before `character`.
    static qsizetype extraBefore(const Line& line, qsizetype character);
    static qsizetype offsetOf(const Line& line, qsizetype character);

    Line& cursorLine();
    void ensureRow();
    void writeRun(QStringView run, qsizetype characters, qsizetype utf8);
    void attach(QStringView mark, qsizetype utf8);
    void replaceCharacters(Line& line, qsizetype first, qsizetype count, QStringView insert,
                           qsizetype insertCharacters, qsizetype insertUtf8);
    void padTo(Line& line, qsizetype characters);
    void truncateAt(Line& line, qsizetype character);
    // BS, CR and the line feeds act on the cursor; any other C0 control is written.
    void applyControl(char16_t unit);
    void applyControlSequence(char32_t final, bool plain, qsizetype value);

    std::vector<Line> m_lines;
    Changes m_changes{true, 0, 0};
    qsizetype m_row = 0;
    qsizetype m_col = 0;
    qsizetype m_utf8 = 0; // sum of the lines' UTF-8 lengths, separators excluded
};

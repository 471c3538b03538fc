#include "terminal/TerminalEmulator.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kBackspace = 0x08;
constexpr char16_t kBell = 0x07;
constexpr char16_t kLineFeed = 0x0A;
constexpr char16_t kVerticalTab = 0x0B;
constexpr char16_t kFormFeed = 0x0C;
constexpr char16_t kCarriageReturn = 0x0D;
constexpr char16_t kEscape = 0x1B;
constexpr char16_t kNextLine = 0x85;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kReplacement = 0xFFFD;

// A larger parameter would only ask for absurd cursor moves; saturating keeps one sequence from
// allocating millions of lines (or overflowing) when a program prints garbage.
constexpr qsizetype kMaxParameter = 65535;

// ASCII units that are not simply written: backspace, the line feeds, carriage return, escape.
constexpr std::array<bool, 128> kAsciiSpecial = [] {
    std::array<bool, 128> table{};
    for (const char16_t c :
         {kBackspace, kLineFeed, kVerticalTab, kFormFeed, kCarriageReturn, kEscape})
        table[c] = true;
    return table;
}();

// Grapheme_Extend scalars that are neither nonspacing nor enclosing marks (Unicode 15).
constexpr std::array<std::pair<char32_t, char32_t>, 25> kOtherGraphemeExtend{{
    {0x09BE, 0x09BE},   {0x09D7, 0x09D7},   {0x0B3E, 0x0B3E},   {0x0B57, 0x0B57},
    {0x0BBE, 0x0BBE},   {0x0BD7, 0x0BD7},   {0x0CC2, 0x0CC2},   {0x0CD5, 0x0CD6},
    {0x0D3E, 0x0D3E},   {0x0D57, 0x0D57},   {0x0DCF, 0x0DCF},   {0x0DDF, 0x0DDF},
    {0x1B35, 0x1B35},   {0x200C, 0x200C},   {0x302E, 0x302F},   {0xFF9E, 0xFF9F},
    {0x1133E, 0x1133E}, {0x11357, 0x11357}, {0x114B0, 0x114B0}, {0x114BD, 0x114BD},
    {0x115AF, 0x115AF}, {0x11930, 0x11930}, {0x1D165, 0x1D165}, {0x1D16E, 0x1D172},
    {0xE0020, 0xE007F},
}};

// A scalar that belongs to the character before it rather than starting a new one, from Qt's
// character tables.
bool lookUpCombining(char32_t scalar) {
    if (scalar < 0x300) // nothing below the combining diacritics block combines
        return false;
    if (scalar >= 0xFE00 && scalar <= 0xFE0F)
        return true;
    if (QChar::combiningClass(scalar) != 0)
        return true;
    const QChar::Category category = QChar::category(scalar);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
        return true;
    return std::any_of(
        kOtherGraphemeExtend.begin(), kOtherGraphemeExtend.end(),
        [scalar](const auto& range) { return scalar >= range.first && scalar <= range.second; });
}

// One bit per code point of one plane, looked up instead of asking Qt's tables for every
// character.
class PlaneSet {
public:
    template <typename Predicate> PlaneSet(char32_t plane, Predicate&& contains) {
        for (char32_t low = 0; low <= 0xFFFF; ++low)
            if (contains((plane << 16) | low))
                insert(low, low);
    }
    bool contains(char32_t scalar) const {
        const char32_t low = scalar & 0xFFFF;
        return (m_bits[low >> 6] >> (low & 63)) & 1;
    }
    void insert(char32_t first, char32_t last) {
        for (char32_t scalar = first; scalar <= last; ++scalar)
            m_bits[(scalar & 0xFFFF) >> 6] |= std::uint64_t(1) << (scalar & 63);
    }

private:
    std::array<std::uint64_t, 1024> m_bits{};
};

// The two planes that hold nearly every character a terminal shows (the second has the emoji),
// each built on first use (about a millisecond).
const PlaneSet& basicCombining() {
    static const PlaneSet set(0, lookUpCombining);
    return set;
}

bool isCombining(char32_t scalar) {
    if (scalar <= 0xFFFF)
        return basicCombining().contains(scalar);
    if (scalar <= 0x1FFFF) {
        static const PlaneSet supplementary(1, lookUpCombining);
        return supplementary.contains(scalar);
    }
    return lookUpCombining(scalar);
}

// Units above ASCII that end a run of units that are each a character of their own: combining
// marks, surrogates and the line feeds outside ASCII.
const PlaneSet& runBreakingUnits() {
    static const PlaneSet set = [] {
        PlaneSet units = basicCombining();
        units.insert(0xD800, 0xDFFF);
        for (const char32_t lineFeed : {kNextLine, kLineSeparator, kParagraphSeparator})
            units.insert(lineFeed, lineFeed);
        return units;
    }();
    return set;
}

bool isLineFeed(char16_t unit) {
    return unit == kLineFeed || unit == kVerticalTab || unit == kFormFeed || unit == kNextLine ||
           unit == kLineSeparator || unit == kParagraphSeparator;
}

// Units taken by the scalar at `index`: 2 for a surrogate pair, else 1.
qsizetype scalarSize(const char16_t* text, qsizetype index, qsizetype size) {
    return QChar::isHighSurrogate(text[index]) && index + 1 < size &&
                   QChar::isLowSurrogate(text[index + 1])
               ? 2
               : 1;
}

// UTF-8 length of text that holds no lone surrogates (each half of a pair counts 2).
qsizetype utf8Length(QStringView text) {
    qsizetype length = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        length += unit < 0x80 ? 1 : (unit < 0x800 || QChar::isSurrogate(unit)) ? 2 : 3;
    }
    return length;
}

// Escape framing follows the DEC/xterm parser: a C0 control met inside an unfinished sequence
// is carried out as it would be outside one, and the sequence goes on; an ESC inside one drops
// what was read so far and starts a new sequence (which is also how ESC \ ends a string).

// The result of reading one escape sequence that starts at an ESC.
struct Escape {
    bool complete = false; // false: the text ended inside the sequence
    qsizetype end = 0;     // index just after the sequence
    bool embedded = false; // it holds controls to carry out (or a restart), see readEscape
    bool control = false;  // a non-private control sequence, to be applied
    char32_t final = 0;    // its final character
    bool plain = false;    // its parameter string is a single integer
    qsizetype value = 0;   // that integer, saturated
};

bool isIntermediate(char16_t unit) {
    return unit >= 0x20 && unit <= 0x2F;
}

constexpr char16_t kDelete = 0x7F;

// Reads the sequence that starts with the ESC at `index`. `carryOut` is called for every C0
// control (other than ESC) that the sequence holds outside a string, in order; callers that only
// frame pass a no-op and carry them out in a second pass once the sequence is known to be
// complete, since an incomplete sequence is held back or dropped whole.
template <typename CarryOut>
Escape readEscape(const char16_t* text, qsizetype index, qsizetype size, CarryOut&& carryOut) {
    enum class State { Escape, Intermediate, Control, String };
    Escape escape;
    State state = State::Escape;
    bool isPrivate = false;
    bool applicable = true; // a control sequence with intermediates means something else
    bool digits = false;
    bool separator = false;
    qsizetype value = 0;
    for (qsizetype k = index + 1; k < size;) {
        const char16_t unit = text[k];
        if (unit == kEscape) {
            state = State::Escape;
            escape.embedded = true;
            ++k;
            continue;
        }
        if (state == State::String) {
            // An operating-system command (a window title) ends at BEL or at an ESC, which then
            // starts the next sequence; controls inside belong to the string.
            ++k;
            if (unit == kBell) {
                escape.complete = true;
                escape.end = k;
                return escape;
            }
            continue;
        }
        if (unit < 0x20) {
            carryOut(unit);
            escape.embedded = true;
            ++k;
            continue;
        }
        if (unit == kDelete) {
            ++k;
            continue;
        }
        // A high surrogate at the end may be the first half of the scalar that decides.
        if (QChar::isHighSurrogate(unit) && k + 1 == size)
            return escape;
        const qsizetype unitSize = scalarSize(text, k, size);
        switch (state) {
        case State::Escape:
            if (unit == u'[') {
                state = State::Control;
                isPrivate = digits = separator = false;
                applicable = true;
                value = 0;
            } else if (unit == u']') {
                state = State::String;
            } else if (isIntermediate(unit)) {
                // ESC, intermediates, then one final, as in ESC ( B that ends `tput sgr0`.
                state = State::Intermediate;
            } else {
                escape.complete = true;
                escape.end = k + unitSize;
                return escape;
            }
            break;
        case State::Intermediate:
            if (unit >= 0x30 && unit <= 0x7E) {
                escape.complete = true;
                escape.end = k + 1;
                return escape;
            }
            break; // further intermediates; anything else is not a final and is skipped
        case State::Control:
            if (unit >= u'0' && unit <= u'9') {
                digits = true;
                value = std::min(value * 10 + (unit - u'0'), kMaxParameter);
            } else if (unit == u';' || unit == u':') {
                separator = true;
            } else if (unit == u'<' || unit == u'=' || unit == u'>' || unit == u'?') {
                isPrivate = true;
            } else if (isIntermediate(unit)) {
                applicable = false;
            } else {
                escape.complete = true;
                escape.end = k + unitSize;
                escape.control = !isPrivate && applicable;
                escape.final = unitSize == 2 ? QChar::surrogateToUcs4(unit, text[k + 1]) : unit;
                escape.plain = digits && !separator;
                escape.value = value;
                return escape;
            }
            break;
        case State::String:
            break;
        }
        k += unitSize;
    }
    return escape;
}

Escape frameEscape(const char16_t* text, qsizetype index, qsizetype size) {
    return readEscape(text, index, size, [](char16_t) {});
}

} // namespace

TerminalEmulator::TerminalEmulator() {
    reset();
}

void TerminalEmulator::reset() {
    m_lines.assign(1, Line{});
    m_lines.shrink_to_fit();
    m_changes = Changes{true, 0, 0};
    m_row = 0;
    m_col = 0;
    m_utf8 = 0;
}

void TerminalEmulator::seed(const QString& text) {
    m_lines.clear();
    m_changes = Changes{true, 0, 0};
    m_utf8 = 0;
    const QStringView view(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = view.indexOf(u'\n', start);
        m_lines.push_back(makeLine(view.sliced(start, (end < 0 ? view.size() : end) - start)));
        m_utf8 += m_lines.back().utf8;
        if (end < 0)
            break;
        start = end + 1;
    }
    m_row = qsizetype(m_lines.size()) - 1;
    m_col = characterCount(m_lines.back());
}

void TerminalEmulator::feed(QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    const PlaneSet& breaking = runBreakingUnits();
    qsizetype i = 0;
    while (i < size) {
        // Runs of scalars that are each a character of their own (no combining mark, no
        // control) are written in one step; plain ASCII is the overwhelmingly common case and
        // takes the tight inner loop.
        qsizetype j = i;
        qsizetype runUtf8 = 0;
        qsizetype pairs = 0;
        while (j < size) {
            const qsizetype asciiStart = j;
            while (j < size && units[j] < 0x80 && !kAsciiSpecial[units[j]])
                ++j;
            runUtf8 += j - asciiStart;
            if (j >= size)
                break;
            const char16_t unit = units[j];
            if (unit < 0x80)
                break;
            if (!breaking.contains(unit)) {
                runUtf8 += unit < 0x800 ? 2 : 3;
                ++j;
                continue;
            }
            if (!QChar::isHighSurrogate(unit) || j + 1 >= size ||
                !QChar::isLowSurrogate(units[j + 1]) ||
                isCombining(QChar::surrogateToUcs4(unit, units[j + 1])))
                break;
            runUtf8 += 4;
            ++pairs;
            j += 2;
        }
        if (j > i) {
            writeRun(text.sliced(i, j - i), j - i - pairs, runUtf8);
            i = j;
            continue;
        }

        const char16_t unit = units[i];
        if (unit == kBackspace || unit == kCarriageReturn || isLineFeed(unit)) {
            applyControl(unit);
            ++i;
        } else if (unit == kEscape) {
            const Escape escape = frameEscape(units, i, size);
            if (!escape.complete)
                return;
            if (escape.embedded)
                readEscape(units, i, escape.end, [this](char16_t c) { applyControl(c); });
            if (escape.control)
                applyControlSequence(escape.final, escape.plain, escape.value);
            i = escape.end;
        } else if (QChar::isSurrogate(unit)) {
            // Pairs that are characters of their own went with the runs above.
            if (scalarSize(units, i, size) == 2) {
                attach(text.sliced(i, 2), 4);
                i += 2;
            } else {
                // A lone surrogate cannot be shown or encoded; show what a decoder would.
                static constexpr char16_t replacement = kReplacement;
                writeRun(QStringView(&replacement, 1), 1, 3);
                ++i;
            }
        } else {
            attach(text.sliced(i, 1), unit < 0x800 ? 2 : 3);
            ++i;
        }
    }
}

QString TerminalEmulator::render() const {
    return renderLines(0, lineCount());
}

QString TerminalEmulator::renderLines(qsizetype first, qsizetype count) const {
    const qsizetype size = lineCount();
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (count <= 0 || first >= size)
        return {};
    const qsizetype last = count >= size - first ? size : first + count;
    qsizetype total = last - first - 1;
    for (qsizetype k = first; k < last; ++k)
        total += m_lines[k].text.size();
    QString result(total, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype k = first; k < last; ++k) {
        if (k > first)
            *out++ = u'\n';
        const QString& text = m_lines[k].text;
        std::memcpy(static_cast<void*>(out), text.constData(), text.size() * sizeof(QChar));
        out += text.size();
    }
    return result;
}

bool TerminalEmulator::trim(qsizetype utf8Limit) {
    if (utf8Limit >= utf8Size())
        return false;
    const qsizetype budget = utf8Limit / 2;
    const qsizetype size = lineCount();
    qsizetype keepFrom = size;
    qsizetype sum = 0;
    qsizetype keptUtf8 = 0;
    for (qsizetype k = size - 1; k >= 0; --k) {
        sum += m_lines[k].utf8 + 1;
        if (sum > budget && keepFrom < size)
            break;
        keepFrom = k;
        keptUtf8 += m_lines[k].utf8;
    }
    m_lines.erase(m_lines.begin(), m_lines.begin() + keepFrom);
    if (!m_changes.replaced) {
        m_changes.dropped += keepFrom;
        m_changes.firstWritten = std::max<qsizetype>(m_changes.firstWritten - keepFrom, 0);
    }
    m_utf8 = keptUtf8;
    m_row = std::min(m_row, lineCount() - 1);
    m_col = std::min(m_col, characterCount(m_lines[m_row]));
    return true;
}

qsizetype TerminalEmulator::lineCount() const {
    return qsizetype(m_lines.size());
}

TerminalEmulator::Changes TerminalEmulator::takeChanges() {
    Changes changes = m_changes;
    if (changes.replaced) {
        changes.dropped = 0;
        changes.firstWritten = 0;
    }
    changes.firstWritten = std::min(changes.firstWritten, lineCount());
    m_changes = Changes{false, 0, lineCount()};
    return changes;
}

qsizetype TerminalEmulator::utf8Size() const {
    return m_utf8 + lineCount() - 1;
}

qsizetype TerminalEmulator::completePrefixLength(QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (true) {
        const qsizetype escape = text.indexOf(QChar(kEscape), i);
        if (escape < 0)
            return size > i && QChar::isHighSurrogate(units[size - 1]) ? size - 1 : size;
        const Escape sequence = frameEscape(units, escape, size);
        if (!sequence.complete)
            return escape;
        i = sequence.end;
    }
}

TerminalEmulator::Line TerminalEmulator::makeLine(QStringView text) {
    Line line;
    const bool simple = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x300 && (c.isSurrogate() || isCombining(c.unicode()));
    });
    if (simple) {
        line.text = text.toString();
    } else {
        const char16_t* units = text.utf16();
        const qsizetype size = text.size();
        line.text.reserve(size);
        qsizetype characters = 0;
        qsizetype extra = 0;
        for (qsizetype i = 0; i < size;) {
            const qsizetype length = scalarSize(units, i, size);
            const char32_t scalar =
                length == 2 ? QChar::surrogateToUcs4(units[i], units[i + 1]) : units[i];
            // A combining scalar at the start of a line has nothing to join; it stays a
            // character of its own rather than being lost.
            const bool joins = isCombining(scalar) && !line.text.isEmpty();
            if (!joins)
                ++characters;
            if (length == 1 && QChar::isSurrogate(units[i]))
                line.text.append(QChar(kReplacement));
            else
                line.text.append(text.sliced(i, length));
            const qsizetype added = joins ? length : length - 1;
            if (added > 0) {
                extra += added;
                if (!line.wide.empty() && line.wide.back().character == characters - 1)
                    line.wide.back().extra = extra;
                else
                    line.wide.push_back({characters - 1, extra});
            }
            i += length;
        }
    }
    line.utf8 = utf8Length(line.text);
    return line;
}

namespace {

// The first wide entry at or after `character`.
template <typename Iterator> Iterator wideFrom(Iterator begin, Iterator end, qsizetype character) {
    return std::lower_bound(begin, end, character, [](const auto& wide, qsizetype index) {
        return wide.character < index;
    });
}

// A line that gets one wide character usually gets a few more: one allocation for them.
template <typename Vector> void reserveWide(Vector& wide) {
    if (wide.capacity() == 0)
        wide.reserve(8);
}

} // namespace

qsizetype TerminalEmulator::characterCount(const Line& line) {
    return line.text.size() - (line.wide.empty() ? 0 : line.wide.back().extra);
}

qsizetype TerminalEmulator::extraBefore(const Line& line, qsizetype character) {
    const auto it = wideFrom(line.wide.begin(), line.wide.end(), character);
    return it == line.wide.begin() ? 0 : std::prev(it)->extra;
}

qsizetype TerminalEmulator::offsetOf(const Line& line, qsizetype character) {
    return line.wide.empty() ? character : character + extraBefore(line, character);
}

void TerminalEmulator::ensureRow() {
    if (m_row >= lineCount())
        m_lines.resize(m_row + 1);
}

TerminalEmulator::Line& TerminalEmulator::cursorLine() {
    // Every write goes through here, so this is where a line becomes changed.
    m_changes.firstWritten = std::min(m_changes.firstWritten, m_row);
    return m_lines[m_row];
}

void TerminalEmulator::writeRun(QStringView run, qsizetype characters, qsizetype utf8) {
    Line& line = cursorLine();
    padTo(line, m_col);
    const qsizetype overwritten = std::min(characters, characterCount(line) - m_col);
    replaceCharacters(line, m_col, overwritten, run, characters, utf8);
    m_col += characters;
}

void TerminalEmulator::attach(QStringView mark, qsizetype utf8) {
    Line& line = cursorLine();
    if (m_col < 1 || m_col > characterCount(line))
        return;
    const qsizetype character = m_col - 1;
    std::vector<Wide>& wide = line.wide;
    reserveWide(wide);
    auto it = wideFrom(wide.begin(), wide.end(), character);
    const qsizetype before = it == wide.begin() ? 0 : std::prev(it)->extra;
    const bool wasWide = it != wide.end() && it->character == character;
    const qsizetype end = character + 1 + (wasWide ? it->extra : before);
    line.text.insert(end, mark.data(), mark.size());
    if (!wasWide)
        it = wide.insert(it, Wide{character, before});
    for (; it != wide.end(); ++it)
        it->extra += mark.size();
    line.utf8 += utf8;
    m_utf8 += utf8;
}

// `insert` is `insertCharacters` scalars, each a character of its own (no combining marks), so
// each of its surrogate pairs is a wide character with one extra unit.
void TerminalEmulator::replaceCharacters(Line& line, qsizetype first, qsizetype count,
                                         QStringView insert, qsizetype insertCharacters,
                                         qsizetype insertUtf8) {
    qsizetype removedUtf8 = 0;
    const qsizetype insertExtra = insert.size() - insertCharacters;
    if (line.wide.empty() && insertExtra == 0) {
        if (count > 0) {
            const bool ascii = line.utf8 == line.text.size();
            removedUtf8 = ascii ? count : utf8Length(QStringView(line.text).sliced(first, count));
        }
        if (count == 0 && first == line.text.size())
            line.text.append(insert.data(), insert.size());
        else
            line.text.replace(first, count, insert.data(), insert.size());
    } else {
        std::vector<Wide>& wide = line.wide;
        const auto low = wideFrom(wide.begin(), wide.end(), first);
        const auto high = wideFrom(low, wide.end(), first + count);
        const qsizetype before = low == wide.begin() ? 0 : std::prev(low)->extra;
        const qsizetype removedExtra = low == high ? 0 : std::prev(high)->extra - before;
        const qsizetype begin = first + before;
        const qsizetype end = first + count + before + removedExtra;
        if (end > begin) {
            removedUtf8 = utf8Length(QStringView(line.text).sliced(begin, end - begin));
            line.text.replace(begin, end - begin, insert.data(), insert.size());
        } else if (begin == line.text.size()) {
            line.text.append(insert.data(), insert.size());
        } else {
            line.text.insert(begin, insert.data(), insert.size());
        }
        for (auto it = high; it != wide.end(); ++it) {
            it->character += insertCharacters - count;
            it->extra += insertExtra - removedExtra;
        }
        const qsizetype index = wide.erase(low, high) - wide.begin();
        if (insertExtra > 0) {
            reserveWide(wide);
            auto added = wide.insert(wide.begin() + index, insertExtra, Wide{});
            const char16_t* units = insert.utf16();
            qsizetype character = first;
            qsizetype extra = before;
            for (qsizetype k = 0; k < insert.size(); ++character) {
                const qsizetype length = scalarSize(units, k, insert.size());
                if (length == 2)
                    *added++ = Wide{character, ++extra};
                k += length;
            }
        }
    }
    line.utf8 += insertUtf8 - removedUtf8;
    m_utf8 += insertUtf8 - removedUtf8;
}

void TerminalEmulator::padTo(Line& line, qsizetype characters) {
    const qsizetype missing = characters - characterCount(line);
    if (missing <= 0)
        return;
    line.text.resize(line.text.size() + missing, u' ');
    line.utf8 += missing;
    m_utf8 += missing;
}

void TerminalEmulator::truncateAt(Line& line, qsizetype character) {
    if (character >= characterCount(line))
        return;
    const qsizetype offset = offsetOf(line, character);
    const QStringView removed = QStringView(line.text).sliced(offset);
    const qsizetype removedUtf8 =
        line.utf8 == line.text.size() ? removed.size() : utf8Length(removed);
    line.text.truncate(offset);
    line.wide.erase(wideFrom(line.wide.begin(), line.wide.end(), character), line.wide.end());
    line.utf8 -= removedUtf8;
    m_utf8 -= removedUtf8;
}

void TerminalEmulator::applyControl(char16_t unit) {
    if (unit == kBackspace) {
        if (m_col > 0)
            --m_col;
    } else if (unit == kCarriageReturn) {
        m_col = 0;
    } else if (isLineFeed(unit)) {
        ++m_row;
        ensureRow();
    } else {
        writeRun(QStringView(&unit, 1), 1, 1);
    }
}

void TerminalEmulator::applyControlSequence(char32_t final, bool plain, qsizetype value) {
    const qsizetype count = plain && value >= 2 ? value : 1; // moves: absent or 0 means 1
    const qsizetype argument = plain ? value : 0;            // selectors and columns
    const qsizetype line = plain ? value : 1;                // 1-based line position
    switch (final) {
    case U'A':
        m_row = std::max<qsizetype>(m_row - count, 0);
        break;
    case U'B':
        m_row += count;
        ensureRow();
        break;
    case U'E':
        m_row += count;
        ensureRow();
        m_col = 0;
        break;
    case U'F':
        m_row = std::max<qsizetype>(m_row - count, 0);
        m_col = 0;
        break;
    case U'G':
        m_col = std::max<qsizetype>(argument - 1, 0);
        break;
    case U'K': {
        Line& current = cursorLine();
        if (argument == 2) {
            truncateAt(current, 0);
        } else if (argument == 1) {
            const qsizetype blanks = std::min(characterCount(current), m_col + 1);
            if (blanks > 0)
                replaceCharacters(current, 0, blanks, QString(blanks, u' '), blanks, blanks);
        } else {
            truncateAt(current, m_col);
        }
        break;
    }
    case U'd':
        m_row = std::max<qsizetype>(line - 1, 0);
        ensureRow();
        break;
    default:
        break;
    }
}

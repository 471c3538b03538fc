#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A command's output on its way to the screen model: bytes become text once their UTF-8
// character is whole, and text that ends inside an escape sequence waits for the rest of it, so
// that the screen model reads every sequence whole. Beside the text for the screen it keeps the
// escape-free copy of whole lines that the line-oriented detectors read. A value type; one per
// console, reset for each command.
class OutputDecoder {
public:
    // An escape sequence that has not ended after this many characters is let through as it is:
    // the held tail must not grow without bound when a program never finishes one.
    static constexpr qsizetype escapeHoldLimit = 4096;

    // Where the bytes come from: a terminal applies its own output processing, a pipe's bare
    // line feeds still need their carriage return.
    enum class Source { Terminal, Pipe };

    struct Piece {
        // For the screen model.
        QString text;
        // The detectors' copy: escape-free, lines ended by "\n" (cursor-to-column and
        // previous-line sequences start lines); only whole lines, so possibly empty.
        QString lines;
    };

    // Forgets what is held and starts over for output from `source`.
    void reset(Source source);

    Source source() const { return m_source; }

    void receive(const QByteArray& bytes) { m_bytes.append(bytes); }

    // The text that can be shown now; nothing when none can. `final` (the command has ended)
    // lets everything through: an incomplete character as U+FFFD, an unfinished sequence as it
    // is, a last line without its line break.
    std::optional<Piece> take(bool final);

    // Output received but not yet taken: text held back inside an escape sequence, then the bytes
    // not yet decoded.
    QByteArray pending() const { return m_heldText.toUtf8() + m_bytes; }

    // Line breaks of a command without a terminal: a bare LF becomes CR LF, as a terminal's
    // output processing would make it.
    static QString normalizeLineBreaks(const QString& text);

    // The escape-free copy the line-oriented detectors read: cursor-to-column and previous-line
    // sequences start lines, every other control sequence goes, CR LF becomes LF.
    static QString cleanForDetectors(QString text);

private:
    Source m_source = Source::Terminal;
    // Bytes not yet decoded (an incomplete UTF-8 character), decoded text held back because it
    // ends inside an escape sequence, and the detectors' copy of a line not yet ended.
    QByteArray m_bytes;
    QString m_heldText;
    QString m_cleanRemainder;
};

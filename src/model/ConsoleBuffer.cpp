/*
 * Turns received bytes into console text and rows: flush takes decoded text from the decoder,
 * append feeds and trims the terminal, and show hands the terminal's changes to the row list. Each
 * write to the terminal here ends in show, which also marks the cached text stale when rows
 * changed; output renders it again on the next read.
 */
#include "model/ConsoleBuffer.h"

#include "console/ConsoleText.h"
#include "model/ConsoleLines.h"

ConsoleBuffer::ConsoleBuffer(std::shared_ptr<Clipboard> clipboard, QObject* parent)
    : QObject(parent), m_lines(new ConsoleLines(std::move(clipboard), this)) {}

void ConsoleBuffer::beginOutput(OutputDecoder::Source source) {
    m_decoder.reset(source);
}

std::optional<QString> ConsoleBuffer::flush(bool final) {
    std::optional<OutputDecoder::Piece> piece = m_decoder.take(final);
    if (!piece)
        return std::nullopt;
    append(piece->text);
    return std::move(piece->lines);
}

void ConsoleBuffer::show() {
    if (m_lines->update(m_terminal)) {
        // The old text goes now (after a Clear it may be the whole 500 KB); it is rendered again
        // only if someone reads it.
        m_output = QString();
        m_outputStale = true;
        Q_EMIT outputChanged();
    }
}

void ConsoleBuffer::append(const QString& text) {
    if (text.isEmpty())
        return;
    m_terminal.feed(text);
    // Trimming before show means lines that came and went within one append are never turned into
    // rows.
    m_terminal.trim(limit);
    show();
}

void ConsoleBuffer::replace(const QString& text) {
    m_terminal.reset();
    m_terminal.seed(text);
    show();
}

void ConsoleBuffer::endAtLastLine() {
    QString tidy = output();
    while (tidy.endsWith(QLatin1Char('\n')) || tidy.endsWith(QLatin1Char('\r')))
        tidy.chop(1);
    m_terminal.seed(tidy);
    show();
}

void ConsoleBuffer::clear() {
    m_terminal.reset();
    show();
    // Resetting with the current source drops undecoded bytes while fromTerminal keeps its answer.
    m_decoder.reset(m_decoder.source());
}

const QString& ConsoleBuffer::output() const {
    if (m_outputStale) {
        m_output = m_terminal.render();
        m_outputStale = false;
    }
    return m_output;
}

QString ConsoleBuffer::tail(qsizetype count) const {
    return m_terminal.renderLines(m_terminal.lineCount() - count, count);
}

QString ConsoleBuffer::lastNonEmptyLine() const {
    // The last lines are enough unless all of them are empty.
    constexpr qsizetype tailLines = 64;
    const QString end = tail(tailLines);
    QStringView line = ConsoleText::lastNonEmptyLine(end);
    // The full render is paid only when 64 lines held no text and more exist: 65 lines with text
    // only in the first take this path.
    if (line.isEmpty() && m_terminal.lineCount() > tailLines)
        line = ConsoleText::lastNonEmptyLine(output());
    return line.toString();
}

/*
 * Turns a command's bytes into screen text and a plain copy of its lines, holding back whatever a
 * chunk boundary cuts in two. receive() only collects bytes; take() decodes them, joins them to
 * the held text and splits off a new tail to hold. A final take() flushes these leftovers, and
 * reset() discards them so that they cannot run into the next command's output.
 */
#include "terminal/OutputDecoder.h"

#include "terminal/TerminalEmulator.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype utf8LookBack = 4;
constexpr char esc = 0x1b;

// Bytes of `bytes` that can be decoded now: an incomplete UTF-8 character at the end waits.
qsizetype utf8SafeCount(const QByteArray& bytes, qsizetype n) {
    // Walks back to the last lead byte. For a tail of E2 82, k = 2 finds E2, which needs 3 bytes,
    // so both wait for the third.
    for (qsizetype k = 1; k <= utf8LookBack && k <= n; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[n - k]);
        if (byte >= 0x80 && byte <= 0xBF)
            continue; // continuation byte: keep looking for the lead byte
        qsizetype needed = 1;
        if (byte >= 0xF0)
            needed = 4;
        else if (byte >= 0xE0)
            needed = 3;
        else if (byte >= 0xC0)
            needed = 2;
        return needed > k ? n - k : n;
    }
    // No lead byte within reach: waiting could not complete a character, so everything is decoded
    // now.
    return n;
}

} // namespace

void OutputDecoder::reset(Source source) {
    m_source = source;
    m_bytes.clear();
    m_heldText.clear();
    m_cleanRemainder.clear();
}

std::optional<OutputDecoder::Piece> OutputDecoder::take(bool final) {
    qsizetype n = m_bytes.size();
    if (!final)
        n = utf8SafeCount(m_bytes, n);
    // Without new text a held sequence cannot have ended, but the final call must still release
    // it.
    if (n == 0 && (m_heldText.isEmpty() || !final))
        return std::nullopt;

    QString text = m_heldText + QString::fromUtf8(m_bytes.constData(), n);
    m_bytes.remove(0, n);
    m_heldText.clear();
    if (!final) {
        // A tail that ends inside an escape sequence waits for the rest of the sequence: the
        // screen model reads it whole, by the same rules that say where it ends.
        const qsizetype complete = TerminalEmulator::completePrefixLength(text);
        // Past the limit nothing is cut off, and the unfinished sequence goes out with the rest of
        // the text.
        if (text.size() - complete <= escapeHoldLimit) {
            m_heldText = text.mid(complete);
            text.truncate(complete);
        }
    }
    if (text.isEmpty())
        return std::nullopt;

    QString clean = cleanForDetectors(m_cleanRemainder + text);
    m_cleanRemainder.clear();
    if (!final) {
        // A bare carriage return also ends a line here, so "10%\r20%" releases "10%\r" and keeps
        // "20%".
        const qsizetype lastBreak =
            std::max(clean.lastIndexOf(QLatin1Char('\n')), clean.lastIndexOf(QLatin1Char('\r')));
        if (lastBreak < 0) {
            m_cleanRemainder = clean;
            clean.clear();
        } else {
            m_cleanRemainder = clean.mid(lastBreak + 1);
            clean.truncate(lastBreak + 1);
        }
    }
    if (m_source == Source::Pipe)
        text = normalizeLineBreaks(text);
    return Piece{std::move(text), std::move(clean)};
}

// "a\nb\r\n" becomes "a\r\nb\r\n". Each call starts without a previous character, so a leading LF
// gets a CR even if the last piece ended in one; the repeated CR merely sets the column to 0
// again.
QString OutputDecoder::normalizeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    QChar previous;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            result.append(QLatin1Char('\r'));
        result.append(c);
        previous = c;
    }
    return result;
}

QString OutputDecoder::cleanForDetectors(QString text) {
    static const QRegularExpression lineStart(QStringLiteral("\x1b\\[[0-9]*[GF]"));
    static const QRegularExpression controlSequence(QStringLiteral("\x1b\\[[0-?]*[ -/]*[@-~]"));
    if (text.contains(QLatin1Char(esc))) {
        // Must come before the general removal, which matches these sequences too and would join
        // "10%" and "20%" into one line.
        text.replace(lineStart, QStringLiteral("\n"));
        text.remove(controlSequence);
    }
    // Done last because a sequence between CR and LF keeps them apart until it is removed.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

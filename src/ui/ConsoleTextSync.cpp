/*
 * Compares the old and new text from the start and edits only the differing tail of the attached
 * document. Attaching a document loads the whole text into it, which sets up the match that later
 * edits count on. Text set while no document is attached is kept for the next one.
 */
#include "ui/ConsoleTextSync.h"

#include <QTextCursor>
#include <QTextDocument>

ConsoleTextSync::ConsoleTextSync(QObject* parent) : QObject(parent) {}

void ConsoleTextSync::setDocument(QQuickTextDocument* document) {
    if (m_document == document)
        return;
    m_document = document;
    if (m_document)
        m_document->textDocument()->setPlainText(m_text);
    Q_EMIT documentChanged();
}

void ConsoleTextSync::setText(const QString& text) {
    if (m_text == text)
        return;
    const QString previous = m_text;
    // Stored before the edit, because apply() reads the new text from m_text.
    m_text = text;
    apply(previous);
    Q_EMIT textChanged();
}

void ConsoleTextSync::apply(const QString& previous) {
    if (!m_document)
        return;
    QTextDocument* document = m_document->textDocument();
    // The document holds `previous`; keep their common prefix and rewrite the rest.
    const qsizetype limit = std::min(previous.size(), m_text.size());
    qsizetype common = 0;
    while (common < limit && previous[common] == m_text[common])
        ++common;
    if (common == 0 && !previous.isEmpty()) {
        document->setPlainText(m_text);
        return;
    }
    QTextCursor cursor(document);
    cursor.setPosition(int(common));
    // Selects from the first difference to the end, and insertText replaces that selection: from
    // "ab1" to "ab2", common is 2 and only "1" is swapped. For appended text the selection is
    // empty.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(m_text.mid(common));
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

// Keeps a text item's document equal to `text` by replacing only what changed: the console
// text is up to 500 KB and changes at its end ten times a second, and setting the whole string
// into a TextEdit each time costs far more than a flush period.
class ConsoleTextSync : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit ConsoleTextSync(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    const QString& text() const { return m_text; }
    void setText(const QString& text);

Q_SIGNALS:
    void documentChanged();
    void textChanged();

private:
    void apply(const QString& previous);

    QPointer<QQuickTextDocument> m_document;
    QString m_text;
};

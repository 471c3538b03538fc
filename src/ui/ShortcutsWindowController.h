#pragma once

#include "console/ShortcutEntry.h"

#include <QObject>
#include <QPoint>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickView;

// The keyboard shortcuts reference: one small utility window, made on the first show() and
// kept until the engine that owns this singleton goes (the application has one). Closing it
// only hides it, so it comes back where the user left it. It floats above other windows and
// never takes the keyboard focus from the panel. Its colours are those of the last show().
class ShortcutsWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged)

public:
    // The window's content size and its distance from the screen's top and right edges.
    static constexpr QSize contentSize{360, 460};
    static constexpr int margin = 12;

    explicit ShortcutsWindowController(QObject* parent = nullptr);
    ~ShortcutsWindowController() override;

    // Shows the window (creating it the first time, at the top-right corner of the primary
    // screen's available area) with the colours of `appearance`, and raises it without
    // activating it.
    Q_INVOKABLE void show(const QString& appearance, bool systemIsDark);

    // The window, or null before the first show().
    QQuickWindow* window() const;

    // Where a window of `size` first appears inside a screen's available area.
    static QPoint initialPosition(const QRect& available, QSize size);
    // The reference's sections: for each group of `order` that has entries, in that order,
    // {"heading": the group in upper case, "entries": its entries in table order}.
    static QVariantList groups(const QList<ShortcutEntry>& entries, const QStringList& order);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create(const QString& appearance, bool systemIsDark);

    std::unique_ptr<QQuickView> m_window;
};

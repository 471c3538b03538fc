#pragma once

#include <QByteArray>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

// Loads a piece of QML into an offscreen window with the Cellarix.Ui module and the icon
// provider available, the way the app's panel does, and grabs what it draws. Every step that
// can fail returns the reason (empty on success), so a test's failure explains itself.
class QuickHarness {
public:
    QuickHarness();
    ~QuickHarness();

    // Creates the root item from QML source text and shows it in the window, sized to the
    // root's implicit size (or `size` when given).
    QString load(const QByteArray& qml, QSize size = {});

    QQmlEngine& engine() { return m_engine; }
    QQuickWindow& window() { return *m_window; }
    QQuickItem* root() const { return m_root; }
    // The item with this objectName below the root, or null.
    QQuickItem* find(const QString& objectName) const;

    // The window's current frame.
    QImage grab();
    // Grabs the window into <build folder>/screenshots/<name>.png (or $CELLARIX_SCREENSHOT_DIR)
    // and returns the error, empty on success.
    QString screenshot(const QString& name);
    static QString screenshotDir();

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
};

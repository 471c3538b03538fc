#pragma once

#include "ModelHarness.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QString>

#include <functional>
#include <memory>

// The panel as the app shows it (Panel.qml, the Dashboard) in an offscreen window, bound to a
// real model on the Homebrew stand-in. Items are found by objectName; keys and clicks go
// through the window as a person's would.
class DashboardHarness {
public:
    DashboardHarness();
    ~DashboardHarness();

    // Sees the loaded panel's window before it is shown.
    using BeforeShow = std::function<void(QQuickView&)>;

    // Starts a model that found the stand-in (with `scenarios`), loads the panel for it and shows
    // it as the active window. Returns the reason on failure, empty on success.
    QString start(const QStringList& scenarios = {}, const BeforeShow& beforeShow = {});
    // Starts as the app does: the panel is loaded and shown at once for a model that is still
    // looking for the stand-in. Returns the reason on failure, empty on success.
    QString startWhileFinding(const BeforeShow& beforeShow = {});

    ModelHarness models;
    BrewModel& model() const { return *m_model; }
    QQuickView& view() const { return *m_view; }
    QQuickItem* root() const { return m_view->rootObject(); }

    // The item with this objectName in the window (panel and popups), or null.
    QQuickItem* find(const QString& objectName) const;
    // Whether the item and all its ancestors are visible (what a person can see).
    static bool shown(const QQuickItem* item);
    // Clicks the middle of the item with the left button.
    void click(QQuickItem* item);
    // Presses a key combination written as Qt's portable text ("Ctrl+Shift+R", "Escape").
    void press(const QString& keys);
    // Types `text` into the focused item, one key press per character.
    void type(const QString& text);

    // Grabs the window into <test executable's folder>/screenshots/<name>.png (or into
    // $CELLARIX_SCREENSHOT_DIR). Returns the error, empty on success.
    QString screenshot(const QString& name);
    static QString screenshotDir();

private:
    // Loads the panel for the model and shows it as the active window.
    QString showPanel(const BeforeShow& beforeShow);

    std::unique_ptr<BrewModel> m_model;
    std::unique_ptr<QQuickView> m_view;
};

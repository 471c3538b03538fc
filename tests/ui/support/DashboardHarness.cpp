/*
 * Puts Panel.qml into a QQuickView on a real model and drives it with simulated input. Both start
 * methods make the model first and then hand over to showPanel, which loads, sizes, shows and
 * activates the window; the other methods need that window, so a start must have succeeded before
 * they are used. Items are looked up through the visual tree, and the pointers found go to shown
 * or click. Failures in starting and in taking pictures come back as text, with an empty string
 * for success.
 */
#include "DashboardHarness.h"

#include "ui/IconImageProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QQmlEngine>
#include <QTest>
#include <QtMath>
#include <QtQuickTest/quicktest.h>

DashboardHarness::DashboardHarness() = default;

DashboardHarness::~DashboardHarness() {
    // The view goes first: its bindings read the model.
    m_view.reset();
    m_model.reset();
}

QString DashboardHarness::start(const QStringList& scenarios, const BeforeShow& beforeShow) {
    if (!models.isValid())
        return QStringLiteral("no temporary folder for the stand-in");
    m_model = models.makeReadyModel(scenarios);
    if (!m_model)
        return QStringLiteral("the model did not find the stand-in");
    return showPanel(beforeShow);
}

QString DashboardHarness::startWhileFinding(const BeforeShow& beforeShow) {
    if (!models.isValid())
        return QStringLiteral("no temporary folder for the stand-in");
    m_model = models.makeModel(true);
    return showPanel(beforeShow);
}

// The steps depend on their order: the engine and the initial properties are prepared, the source
// is loaded, the window is sized, and only then is it shown and focused.
QString DashboardHarness::showPanel(const BeforeShow& beforeShow) {
    m_view = std::make_unique<QQuickView>();
    // The window follows the size of the root item from here on; screenshot waits for that to
    // happen.
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    // The provider has to be installed before setSource, which creates the items and with them the
    // first requests for icons.
    IconImageProvider::install(*m_view->engine());
    // Initial properties are set while the root object is being created, so the panel's bindings
    // see the model from their first evaluation.
    m_view->setInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
         {QStringLiteral("versionText"), QStringLiteral("Version 1.4.2 (57)")}});
    m_view->setSource(QUrl(QStringLiteral("qrc:/Cellarix/Ui/qml/Panel.qml")));
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        QStringList errors;
        for (const QQmlError& error : m_view->errors())
            errors.append(error.toString());
        return QStringLiteral("the panel did not load: ") + errors.join(QLatin1Char('\n'));
    }
    m_view->resize(int(root()->implicitWidth()), int(root()->implicitHeight()));
    if (beforeShow)
        beforeShow(*m_view);
    m_view->show();
    m_view->requestActivate();
    if (!QTest::qWaitForWindowActive(m_view.get()))
        return QStringLiteral("the panel window did not become active");
    // The window being active is not enough for key events: an item in it must hold the focus,
    // here the panel's root.
    root()->forceActiveFocus();
    return {};
}

QQuickItem* DashboardHarness::find(const QString& objectName) const {
    // The visual tree, since delegates and popups are not QObject children of the panel.
    QList<QQuickItem*> pending{m_view->contentItem()};
    // Taking from the front and appending the children makes this a breadth-first search, so of
    // two items with the same name the one nearer the window's content item is returned.
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName() == objectName)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

bool DashboardHarness::shown(const QQuickItem* item) {
    // In Qt Quick isVisible is false as soon as an ancestor is hidden, while opacity is the item's
    // own value. A null item, as find gives for an unknown name, counts as not shown.
    return item && item->isVisible() && item->opacity() > 0;
}

void DashboardHarness::click(QQuickItem* item) {
    // A test that aims at an item which is not there fails here, and does not crash the run.
    if (!item) {
        QTest::qFail("click: the item to click is not in the panel", __FILE__, __LINE__);
        return;
    }
    // An item that has just appeared may still move when its layout is polished: aim after that.
    QQuickTest::qWaitForPolish(m_view.get());
    // The centre is computed in the item's coordinates and then mapped to the window's: an
    // unscaled item of 80 by 20 placed at (10, 30) is clicked at (50, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void DashboardHarness::press(const QString& keys) {
    // Only the first combination of a sequence is pressed, so "Ctrl+K, Ctrl+C" would send Ctrl+K
    // alone.
    const QKeyCombination combination = QKeySequence(keys)[0];
    QTest::keyClick(m_view.get(), combination.key(), combination.keyboardModifiers());
}

void DashboardHarness::type(const QString& text) {
    // toLatin1 gives 0 for a character outside Latin-1, so the text should keep to that range.
    for (const QChar character : text)
        QTest::keyClick(m_view.get(), character.toLatin1());
}

QString DashboardHarness::screenshotDir() {
    const QString configured = qEnvironmentVariable("CELLARIX_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset.
    return configured.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
               : configured;
}

QString DashboardHarness::screenshot(const QString& name) {
    const QString folder = screenshotDir();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create ") + folder;
    // A frame lays the panel out; the window then follows its height (bars come and go).
    m_view->grabWindow();
    // The item's height may be fractional while a window's is whole, hence the rounding up: 412.4
    // asks for 413.
    if (!QTest::qWaitFor([this] { return m_view->height() == qCeil(root()->height()); }, 2000))
        return QStringLiteral("the window did not take the panel's height");
    // A tab change cross-fades its pages: take the picture once the fade has ended.
    const auto faded = [this] {
        // A page counts as settled at exactly 0 or 1, and a page that find does not return does
        // not hold up the picture.
        for (const char* page : {"maintenancePage", "installedPage", "updatesPage"}) {
            const QQuickItem* item = find(QLatin1String(page));
            if (item && item->opacity() > 0.0 && item->opacity() < 1.0)
                return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(faded, 2000))
        return QStringLiteral("the tabs' cross-fade did not end");
    // This second grab is the picture that is kept; the first one served to bring the layout up to
    // date.
    const QImage frame = m_view->grabWindow();
    if (frame.isNull())
        return QStringLiteral("the window could not be grabbed");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return frame.save(path) ? QString() : QStringLiteral("cannot write ") + path;
}

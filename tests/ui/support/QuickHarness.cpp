/*
 * Compiles QML text, puts the resulting item into a plain QQuickWindow and grabs frames of it. The
 * constructor prepares engine and window, load fills them, and find and the grabs work on what
 * load left behind. The root item is owned by this class, not by the window, and has to be deleted
 * while the engine still exists.
 */
#include "QuickHarness.h"

#include "ui/IconImageProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QTest>

QuickHarness::QuickHarness() : m_window(std::make_unique<QQuickWindow>()) {
    // The provider must be in the engine before load creates items that ask for icons.
    IconImageProvider::install(m_engine);
    m_window->setColor(Qt::transparent);
}

// Members are destroyed after this body, in reverse order of declaration: the window first, then
// the engine. Deleting a null root, when nothing was loaded, does nothing.
QuickHarness::~QuickHarness() {
    // The item belongs to the window's content; delete it before the engine goes.
    delete m_root;
}

QString QuickHarness::load(const QByteArray& qml, QSize size) {
    QQmlComponent component(&m_engine);
    // A base inside the module's folder, so `import Cellarix.Ui` resolves as in the app.
    component.setData(qml, QUrl(QStringLiteral("qrc:/Cellarix/Ui/TestHost.qml")));
    if (component.isError())
        return component.errorString();
    // A component without compile errors can still fail to create its object, which is why errors
    // are read a second time.
    QObject* object = component.create();
    if (!object)
        return component.errorString();
    m_root = qobject_cast<QQuickItem*>(object);
    if (!m_root) {
        // Nothing else owns the created object yet, so it is deleted here when it is not an item.
        delete object;
        return QStringLiteral("the root object is not an Item");
    }
    // The visual parent makes the item appear in the window but does not take ownership of it, so
    // the destructor still has to delete it.
    m_root->setParentItem(m_window->contentItem());
    // A default QSize is (-1, -1) and not valid, which selects the implicit size, rounded up so
    // that nothing is cut: 120.5 by 40 gives 121 by 40. A given size of 0 by 0 is valid and is
    // turned down by the check for an empty size below.
    const QSize windowSize =
        size.isValid() ? size
                       : QSize(qCeil(m_root->implicitWidth()), qCeil(m_root->implicitHeight()));
    if (windowSize.isEmpty())
        return QStringLiteral("the root item has no size");
    m_root->setSize(windowSize);
    m_window->resize(windowSize);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return QStringLiteral("the window was never exposed");
    return {};
}

namespace {

// Items made by a Repeater or a view are visual children only, so walk the item tree.
QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    // Direct QObject children are tried last; this catches an item that is owned by this one but
    // has its visual parent elsewhere.
    return item->findChild<QQuickItem*>(objectName, Qt::FindDirectChildrenOnly);
}

} // namespace

QQuickItem* QuickHarness::find(const QString& objectName) const {
    // Before a successful creation there is no root, and findItem dereferences its argument at
    // once.
    return m_root ? findItem(m_root, objectName) : nullptr;
}

QImage QuickHarness::grab() {
    return m_window->grabWindow();
}

QString QuickHarness::screenshotDir() {
    const QString fromEnvironment = qEnvironmentVariable("CELLARIX_SCREENSHOT_DIR");
    return fromEnvironment.isEmpty()
               ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots")
               : fromEnvironment;
}

QString QuickHarness::screenshot(const QString& name) {
    const QImage frame = grab();
    if (frame.isNull())
        return QStringLiteral("the window gave no frame");
    const QString folder = screenshotDir();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create ") + folder;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // The suffix of the path selects PNG, and an existing picture of that name is overwritten.
    return frame.save(path) ? QString() : QStringLiteral("cannot write ") + path;
}

#include "ui/ShortcutsWindowController.h"

#include "console/KeyboardShortcuts.h"
#include "ui/IconImageProvider.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

ShortcutsWindowController::ShortcutsWindowController(QObject* parent) : QObject(parent) {}

ShortcutsWindowController::~ShortcutsWindowController() = default;

QQuickWindow* ShortcutsWindowController::window() const {
    return m_window.get();
}

QPoint ShortcutsWindowController::initialPosition(const QRect& available, QSize size) {
    return {available.x() + available.width() - size.width() - margin, available.y() + margin};
}

QVariantList ShortcutsWindowController::groups(const QList<ShortcutEntry>& entries,
                                               const QStringList& order) {
    QVariantList sections;
    for (const QString& group : order) {
        QVariantList members;
        for (const ShortcutEntry& entry : entries)
            if (entry.group == group)
                members.append(QVariant::fromValue(entry));
        if (!members.isEmpty())
            sections.append(QVariantMap{
                {QStringLiteral("heading"),
                 QCoreApplication::translate("KeyboardShortcuts", qUtf8Printable(group)).toUpper()},
                {QStringLiteral("entries"), members}});
    }
    return sections;
}

void ShortcutsWindowController::show(const QString& appearance, bool systemIsDark) {
    if (m_window) {
        // Only the colours change; the window stays where it is.
        if (QQuickItem* content = m_window->rootObject()) {
            content->setProperty("appearance", appearance);
            content->setProperty("systemIsDark", systemIsDark);
        }
    } else {
        create(appearance, systemIsDark);
    }
    m_window->show();
    m_window->raise();
}

void ShortcutsWindowController::create(const QString& appearance, bool systemIsDark) {
    // A window of its own with an engine of its own: it outlives whichever view asked for it
    // and never holds up the panel's engine.
    m_window = std::make_unique<QQuickView>();
    m_window->setTitle(tr("Keyboard Shortcuts"));
    // A utility window with a title bar and a close button only, above other windows, that a
    // click does not focus (the panel keeps the keyboard).
    m_window->setFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->resize(contentSize);
    m_window->setMinimumSize(contentSize);
    m_window->setMaximumSize(contentSize);
    IconImageProvider::install(*m_window->engine());
    m_window->setInitialProperties(
        {{QStringLiteral("appearance"), appearance},
         {QStringLiteral("systemIsDark"), systemIsDark},
         {QStringLiteral("groups"),
          groups(KeyboardShortcuts::all(), KeyboardShortcuts::groupOrder())}});
    m_window->setSource(QUrl(QStringLiteral("qrc:/Cellarix/Ui/qml/ShortcutsReference.qml")));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setPosition(initialPosition(screen->availableGeometry(), contentSize));
    m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool ShortcutsWindowController::eventFilter(QObject* watched, QEvent* event) {
    // Closing only hides: the window, its place and its content stay for the next show().
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        event->ignore();
        m_window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

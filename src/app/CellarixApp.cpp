#include "app/CellarixApp.h"

#include "app/AppInfo.h"
#include "app/BrandImages.h"
#include "app/DesktopPlatform.h"
#include "platform/ColorSchemeMonitor.h"
#include "ui/IconImageProvider.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>

CellarixApp::CellarixApp(ModelConfig config, QObject* parent)
    : QObject(parent),
      m_model(std::make_unique<BrewModel>(true, std::move(config), desktopPlatformServices())) {}

CellarixApp::~CellarixApp() = default;

QString CellarixApp::statusTitle(qint64 updateCount, bool busy) {
    if (busy)
        return QStringLiteral("Cellarix — Running");
    if (updateCount >= 1)
        return QStringLiteral("Cellarix — %1 update%2")
            .arg(updateCount)
            .arg(updateCount == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("Cellarix");
}

void CellarixApp::start(bool trayAvailable) {
    m_trayMode = trayAvailable;
    createPanel();
    if (!m_trayMode) {
        showPanel();
        return;
    }

    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(tr("Open Cellarix"), this, &CellarixApp::showPanel);
    // Trays that never deliver a left click (GNOME's AppIndicator) still reach the main actions.
    m_menu->addAction(tr("Check for Updates"), this, &CellarixApp::checkForUpdates);
    m_menu->addSeparator();
    m_menu->addAction(tr("Quit Cellarix"), this, &CellarixApp::requestQuit);

    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    togglePanel();
            });
    connect(m_model->session(), &CommandSession::busyChanged, this, &CellarixApp::refreshTray);
    connect(m_model->updates(), &Updates::updateCountChanged, this, &CellarixApp::refreshTray);
    refreshTray();
    m_tray->show();
}

void CellarixApp::refreshTray() {
    if (!m_tray)
        return;
    const qint64 count = m_model->updates()->updateCount();
    const bool busy = m_model->session()->busy();
    m_tray->setIcon(BrandImages::menuBarBadged(count, busy));
    m_tray->setToolTip(statusTitle(count, busy));
}

void CellarixApp::createPanel() {
    m_panel = std::make_unique<QQuickView>();
    m_panel->setTitle(QStringLiteral("Cellarix"));
    // The Dashboard has a fixed width and grows with its content (bars come and go).
    m_panel->setResizeMode(QQuickView::SizeViewToRootObject);
    m_panel->setColor(QGuiApplication::palette().color(QPalette::Window));
    if (m_trayMode) {
        // A frameless tool window rather than Qt::Popup: popups misbehave on Wayland, and the
        // panel hides itself when the app loses focus instead.
        m_panel->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive && m_panel->isVisible() &&
                        !QApplication::activeModalWidget())
                        m_panel->hide();
                });
    }
    m_panel->installEventFilter(this);
    IconImageProvider::install(*m_panel->engine());
    m_colorScheme = std::make_unique<ColorSchemeMonitor>(QDBusConnection::sessionBus(), [] {
        return Theme::paletteIsDark(QGuiApplication::palette());
    });
    m_panel->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
                                   {QStringLiteral("systemIsDark"), m_colorScheme->dark()},
                                   {QStringLiteral("versionText"), versionText()}});
    m_panel->setSource(QUrl(QStringLiteral("qrc:/Cellarix/Ui/qml/Panel.qml")));
    if (QQuickItem* root = m_panel->rootObject()) {
        m_panel->resize(int(root->implicitWidth()), int(root->implicitHeight()));
        connect(root, SIGNAL(closeRequested()), m_panel.get(), SLOT(close()));
        connect(root, SIGNAL(quitRequested()), this, SLOT(requestQuit()));
        connect(root, SIGNAL(openUrlRequested(QUrl)), this, SLOT(openUrl(QUrl)));
        // Escape that no bar answered closes a tray panel; an ordinary window stays, since
        // closing it would quit the app.
        if (m_trayMode)
            connect(root, SIGNAL(escapeNotConsumed()), m_panel.get(), SLOT(close()));
        // The System appearance follows the desktop while the panel is open.
        connect(m_colorScheme.get(), &ColorSchemeMonitor::darkChanged, root,
                [this, root] { root->setProperty("systemIsDark", m_colorScheme->dark()); });
    }
}

QString CellarixApp::versionText() {
    const QString version =
        AppInfo::version().isEmpty() ? QStringLiteral("unknown") : AppInfo::version();
    const QString build = AppInfo::build();
    return build.isEmpty() ? QStringLiteral("Version ") + version
                           : QStringLiteral("Version %1 (%2)").arg(version, build);
}

void CellarixApp::openUrl(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

void CellarixApp::togglePanel() {
    if (m_panel->isVisible())
        m_panel->hide();
    else
        showPanel();
}

void CellarixApp::showPanel() {
    if (m_trayMode)
        placePanel();
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
    if (QQuickItem* root = m_panel->rootObject())
        root->forceActiveFocus();
    panelContentShown();
}

void CellarixApp::placePanel() {
    // Trays that speak StatusNotifierItem report no geometry; the click happened at the cursor.
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    const QPoint anchor = icon.isValid() ? icon.bottomLeft() : QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QSize size = m_panel->size();
    QPoint position(anchor.x() - size.width() / 2, anchor.y());
    if (position.y() + size.height() > area.bottom())
        position.setY(anchor.y() - size.height()); // tray at the bottom of the screen
    position.setX(
        std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    position.setY(
        std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    m_panel->setPosition(position);
}

void CellarixApp::panelContentShown() {
    m_delegateModel = m_model.get();
    // The silent checks begin once the user has opened the panel; a second call does nothing.
    m_model->startBackgroundUpdateChecks();
}

void CellarixApp::checkForUpdates() {
    showPanel();
    m_model->setSelectedTab(QStringLiteral("Updates"));
    if (m_model->session()->canRun())
        m_model->updates()->checkUpdates(false);
}

bool CellarixApp::shouldTerminate() {
    if (!m_delegateModel || !m_delegateModel->session()->busy())
        return true;
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QStringLiteral("Cellarix"));
    alert.setText(QStringLiteral("Homebrew is still running"));
    alert.setInformativeText(
        QStringLiteral("Use Stop in Cellarix and wait for the command to finish before quitting."));
    alert.addButton(QStringLiteral("Keep Running"), QMessageBox::AcceptRole);
    alert.exec();
    return false;
}

void CellarixApp::requestQuit() {
    if (shouldTerminate())
        QCoreApplication::quit();
}

bool CellarixApp::eventFilter(QObject* watched, QEvent* event) {
    // Without a tray, closing the window is quitting, and it goes through the same guard.
    if (watched == m_panel.get() && event->type() == QEvent::Close && !m_trayMode) {
        if (!shouldTerminate()) {
            event->ignore();
            return true;
        }
        QCoreApplication::quit();
    }
    return QObject::eventFilter(watched, event);
}

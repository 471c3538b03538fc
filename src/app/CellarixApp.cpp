#include "app/CellarixApp.h"

#include "app/AppInfo.h"
#include "app/BrandImages.h"
#include "app/DesktopPlatform.h"
#include "app/PanelPlacement.h"
#include "app/PanelWindowHints.h"
#include "model/UpgradeAllAvailability.h"
#include "platform/AutostartEntry.h"
#include "platform/HomebrewActivityWatcher.h"
#include "platform/UpdateNotifier.h"

#include "BuildSettings.h"
#include "platform/ColorSchemeMonitor.h"
#include "ui/AppearanceMode.h"
#include "ui/IconImageProvider.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <utility>

// Off by default; QT_LOGGING_RULES="cellarix.app.info=true" shows what the app does with the
// panel and with requests from later launches (the desktop tests read it).
Q_LOGGING_CATEGORY(lcApp, "cellarix.app", QtWarningMsg)

namespace {

// The model's quit rule decides when; this only ends the event loop.
class AppExit final : public AppTerminator {
public:
    explicit AppExit(CellarixApp* app) : m_app(app) {}
    void quit() override {
        if (m_app)
            m_app->exitNow();
    }

private:
    QPointer<CellarixApp> m_app;
};

} // namespace

CellarixApp::CellarixApp(ModelConfig config, QObject* parent)
    : QObject(parent),
      m_model(std::make_unique<BrewModel>(
          true, std::move(config), desktopPlatformServices(std::make_shared<AppExit>(this)))),
      m_startAtLogin(std::make_unique<AutostartEntry>(QString::fromUtf8(BuildSettings::appId),
                                                      QCoreApplication::applicationFilePath())),
      m_notifier(std::make_unique<UpdateNotifier>(QDBusConnection::sessionBus(),
                                                  QString::fromUtf8(BuildSettings::appId))),
      m_activity(std::make_unique<HomebrewActivityWatcher>()) {
    watchDesktop();
}

CellarixApp::~CellarixApp() {
    // The members go before the model; nothing it still emits may reach them.
    disconnect(m_model.get(), nullptr, this, nullptr);
}

QString CellarixApp::statusTitle(qint64 updateCount, bool busy) {
    if (busy)
        return tr("Cellarix — Running");
    if (updateCount >= 1)
        return tr("Cellarix — %n update(s)", nullptr, int(std::min<qint64>(updateCount, INT_MAX)));
    return QStringLiteral("Cellarix");
}

bool CellarixApp::canUpgradeAll(const BrewModel& model) {
    return model.updates()->canUpgradeAll(true);
}

void CellarixApp::watchDesktop() {
    // A rise in the count is announced with the list it came with (both are stored together):
    // the names that can be upgraded first, and nothing at all when every entry is pinned.
    connect(
        m_model->updates(), &Updates::updateCountChanged, this,
        [this] {
            const Updates& updates = *m_model->updates();
            QStringList names;
            QStringList pinned;
            for (const PackageUpdate& update : updates.outdated())
                (update.pinned ? pinned : names) << update.displayName();
            // Whoever has the panel open sees the list already.
            const bool announce = updates.hasUpgradable() && !(m_panel && m_panel->isVisible());
            m_notifier->updateCountObserved(updates.updateCount(), names + pinned, announce);
        },
        Qt::QueuedConnection);
    connect(m_notifier.get(), &UpdateNotifier::openUpdatesRequested, this,
            &CellarixApp::checkForUpdates);

    // `brew` used in a terminal: the lists no longer match, and the badge should say so.
    const auto followBrewPath = [this] { m_activity->setBrewPath(m_model->session()->brewPath()); };
    connect(m_model->session(), &CommandSession::brewPathChanged, this, followBrewPath);
    connect(m_model->session(), &CommandSession::busyChanged, this,
            [this] { m_activity->setSuppressed(m_model->session()->busy()); });
    connect(m_activity.get(), &HomebrewActivityWatcher::settled, this, [this] {
        qCInfo(lcApp) << "Homebrew changed outside the app";
        m_model->noticeOutsideChange();
    });
    followBrewPath();
    m_activity->setSuppressed(m_model->session()->busy());

    connect(m_model->session(), &CommandSession::busyChanged, this, &CellarixApp::refreshTray);
    connect(m_model->updates(), &Updates::updateCountChanged, this, &CellarixApp::refreshTray);
    connect(m_model->updates()->outdatedList(), &RecordListModel::contentChanged, this,
            &CellarixApp::refreshTray);
}

void CellarixApp::start(bool trayAvailable, bool hidden) {
    m_trayMode = trayAvailable;
    createPanel();
    if (m_trayMode)
        createTray();
    // A login start stays out of sight, with or without a tray: the item, notifications and a
    // later launch (which this instance receives) open the panel.
    if (hidden)
        m_model->startBackgroundUpdateChecks();
    else
        showPanel();
}

void CellarixApp::setTrayAvailable(bool available) {
    if (available == m_trayMode || !m_panel)
        return;
    m_trayMode = available;
    applyPanelMode();
    if (available) {
        createTray();
        // The item brings the panel back from now on; the window steps aside into it.
        m_panel->hide();
        qCInfo(lcApp) << "moved to the tray";
    } else {
        // The menu goes with the item.
        m_tray.reset();
        m_menu.reset();
        m_upgradeAllAction = nullptr;
        qCInfo(lcApp) << "the tray went away";
        // Nothing else could bring the panel back.
        showPanel();
    }
}

void CellarixApp::createTray() {
    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(tr("Open Cellarix"), this, &CellarixApp::showPanel);
    // Trays that never deliver a left click (GNOME's AppIndicator) still reach the main actions.
    // Named apart from the Options menu's check for a new Cellarix.
    m_menu->addAction(tr("Check for Package Updates"), this, &CellarixApp::checkForUpdates);
    m_upgradeAllAction = m_menu->addAction(tr("Upgrade All"), this, &CellarixApp::upgradeAll);
    auto* upgradeAllRule = new UpgradeAllAvailability(m_model.get(), m_upgradeAllAction);
    // A list from a background check is offered too; choosing it checks first.
    upgradeAllRule->setConfirmFirst(true);
    m_upgradeAllAction->setEnabled(upgradeAllRule->available());
    connect(
        upgradeAllRule, &UpgradeAllAvailability::availableChanged, m_upgradeAllAction,
        [this, upgradeAllRule] { m_upgradeAllAction->setEnabled(upgradeAllRule->available()); });
    m_menu->addSeparator();
    m_menu->addAction(tr("Quit Cellarix"), this, &CellarixApp::requestQuit);

    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The click has just happened: the cursor is on the icon (the tray does not
                // tell where it is drawn on every desktop).
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    togglePanel(QCursor::pos());
            });
    refreshTray();
    m_tray->show();
    qCInfo(lcApp) << "tray icon shown";
}

QStringList CellarixApp::checkPanel() {
    m_qmlProblems = QStringList();
    createPanel();
    for (const QQmlError& error : m_panel->errors())
        m_qmlProblems->append(error.toString());
    if (!m_panel->rootObject())
        m_qmlProblems->append(QStringLiteral("The panel's QML did not load"));
    // Bindings run on the first frames; wait for one to be drawn (or give up after a while).
    m_panel->show();
    QEventLoop loop;
    connect(m_panel.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    m_panel->hide();
    return *std::exchange(m_qmlProblems, std::nullopt);
}

void CellarixApp::upgradeAll() {
    if (!canUpgradeAll(*m_model))
        return;
    showPanel();
    m_model->setSelectedTab(BrewModel::Tab::Updates);
    m_model->updates()->confirmAndUpgradeAll();
}

void CellarixApp::handleLaunchRequest(const QByteArray& request) {
    qCInfo(lcApp) << "request from another launch:" << request;
    // A login start while the app already runs has nothing to add.
    if (request == "open")
        showPanel();
}

void CellarixApp::refreshTray() {
    if (!m_tray)
        return;
    const qint64 count = m_model->updates()->updateCount();
    const bool busy = m_model->session()->busy();
    // The badge marks updates that can be installed; pinned ones alone are not waiting.
    const qint64 waiting = m_model->updates()->hasUpgradable() ? count : 0;
    const bool dark = m_colorScheme && m_colorScheme->dark();
    m_tray->setIcon(BrandImages::trayIcon(waiting, busy, BrandImages::glyphInk(dark)));
    m_tray->setToolTip(statusTitle(count, busy));
}

void CellarixApp::createPanel() {
    m_panel = std::make_unique<QQuickView>();
    m_panel->setTitle(QStringLiteral("Cellarix"));
    m_panel->setColor(QGuiApplication::palette().color(QPalette::Window));
    // Bars that come and go change the height: a tray panel standing on a bottom tray moves
    // with it, and none leaves its screen.
    connect(m_panel.get(), &QWindow::heightChanged, this, [this] {
        if (m_trayMode && m_panel->isVisible())
            placePanel();
    });
    // A tray panel hides itself when the app loses focus.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (m_trayMode && state != Qt::ApplicationActive && m_panel->isVisible() &&
                    !QApplication::activeModalWidget())
                    m_panel->hide();
            });
    m_panel->installEventFilter(this);
    connect(m_panel->engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& list) {
        if (m_qmlProblems)
            for (const QQmlError& warning : list)
                m_qmlProblems->append(warning.toString());
    });
    IconImageProvider::install(*m_panel->engine());
    m_colorScheme = std::make_unique<ColorSchemeMonitor>(QDBusConnection::sessionBus(), [] {
        return Theme::paletteIsDark(QGuiApplication::palette());
    });
    m_panel->setInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(m_model.get())},
         {QStringLiteral("systemIsDark"), m_colorScheme->dark()},
         {QStringLiteral("versionText"), versionText()},
         {QStringLiteral("startAtLogin"), QVariant::fromValue<QObject*>(m_startAtLogin.get())},
         {QStringLiteral("notifier"), QVariant::fromValue<QObject*>(m_notifier.get())},
         {QStringLiteral("trayMode"), m_trayMode}});
    m_panel->setSource(QUrl(QStringLiteral("qrc:/Cellarix/Ui/qml/Panel.qml")));
    applyPanelMode();
    if (QQuickItem* root = m_panel->rootObject()) {
        connect(root, SIGNAL(closeRequested()), m_panel.get(), SLOT(close()));
        connect(root, SIGNAL(quitRequested()), this, SLOT(requestQuit()));
        connect(root, SIGNAL(openUrlRequested(QUrl)), this, SLOT(openUrl(QUrl)));
        // Escape that no bar answered closes a tray panel; an ordinary window stays, since
        // closing it would quit the app.
        connect(root, SIGNAL(escapeNotConsumed()), this, SLOT(closeTrayPanel()));
        // The System appearance follows the desktop while the panel is open.
        connect(m_colorScheme.get(), &ColorSchemeMonitor::darkChanged, root, [this, root] {
            root->setProperty("systemIsDark", m_colorScheme->dark());
            applyAppearance();
            refreshTray();
        });
        connect(m_model.get(), &BrewModel::appearanceChanged, this, &CellarixApp::applyAppearance);
    }
}

void CellarixApp::applyPanelMode() {
    // A frameless tool window rather than Qt::Popup: popups misbehave on Wayland.
    m_panel->setFlags(m_trayMode ? Qt::Tool | Qt::FramelessWindowHint : Qt::Window);
    // A tray panel has the Dashboard's fixed width and follows its height (bars come and go),
    // up to the screen's work area. An ordinary window keeps the size the user gives it (a
    // change of tab does not snap it back); the Dashboard fills it.
    m_panel->setResizeMode(m_trayMode ? QQuickView::SizeViewToRootObject
                                      : QQuickView::SizeRootObjectToView);
    // Close's help and the footer say what closing does in this mode.
    if (QQuickItem* root = m_panel->rootObject()) {
        root->setProperty("trayMode", m_trayMode);
        if (m_trayMode)
            m_panel->resize(int(root->implicitWidth()), int(root->implicitHeight()));
        else
            sizeWindow();
    }
}

void CellarixApp::closeTrayPanel() {
    if (m_trayMode)
        m_panel->close();
}

QString CellarixApp::versionText() {
    const QString version = AppInfo::version().isEmpty() ? tr("unknown") : AppInfo::version();
    const QString build = AppInfo::build();
    return build.isEmpty() ? tr("Version %1").arg(version)
                           : tr("Version %1 (%2)").arg(version, build);
}

void CellarixApp::openUrl(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

void CellarixApp::togglePanel(QPoint click) {
    if (m_panel->isVisible())
        m_panel->hide();
    else
        showPanelAt(QRect(click, QSize(1, 1)));
}

void CellarixApp::showPanel() {
    showPanelAt(QRect());
}

void CellarixApp::showPanelAt(QRect anchor) {
    // An open panel stays where it is.
    if (m_trayMode && !m_panel->isVisible()) {
        // The icon's own rectangle, where the tray tells it, is the better anchor.
        const QRect icon = m_tray ? m_tray->geometry() : QRect();
        m_anchor = icon.isValid() ? icon : anchor;
        placePanel();
        PanelWindowHints::keepOffTaskbar(*m_panel);
    }
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
    if (QQuickItem* root = m_panel->rootObject())
        root->forceActiveFocus();
    qCInfo(lcApp) << "panel shown";
    panelContentShown();
}

void CellarixApp::placePanel() {
    QScreen* screen = m_anchor.isValid() ? QGuiApplication::screenAt(m_anchor.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const PanelPlacement placement(screen->availableGeometry(), m_anchor);
    QQuickItem* root = m_panel->rootObject();
    if (root)
        root->setProperty("maximumHeight", placement.maximumHeight());
    const QSize size =
        root ? QSize(int(root->implicitWidth()), qCeil(root->implicitHeight())) : m_panel->size();
    m_panel->setPosition(placement.position(size));
}

void CellarixApp::sizeWindow() {
    QQuickItem* root = m_panel->rootObject();
    QScreen* screen = m_panel->screen() ? m_panel->screen() : QGuiApplication::primaryScreen();
    if (!root || !screen)
        return;
    // The title bar and the frame are not known before the window is shown: leave room for a
    // usual one.
    constexpr int frame = 48;
    const int width = int(root->implicitWidth());
    const int available = screen->availableGeometry().height() - frame;
    root->setProperty("maximumHeight", available);
    // Shorter than this, the whole content scrolls.
    constexpr int minimumHeight = 420;
    m_panel->setMinimumSize(QSize(width, std::min(minimumHeight, available)));
    m_panel->setMaximumWidth(width);
    m_panel->resize(width, qCeil(root->implicitHeight()));
}

void CellarixApp::applyAppearance() {
    const bool systemIsDark = m_colorScheme ? m_colorScheme->dark() : false;
    const bool dark = AppearanceMode(m_model->appearance()).looksDark(systemIsDark);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(BrandImages::icon(dark))));
}

void CellarixApp::panelContentShown() {
    m_delegateModel = m_model.get();
    applyAppearance();
    // The silent checks begin once the user has opened the panel; a second call does nothing.
    m_model->startBackgroundUpdateChecks();
}

void CellarixApp::checkForUpdates() {
    showPanel();
    m_model->setSelectedTab(BrewModel::Tab::Updates);
    if (m_model->session()->canRun())
        m_model->updates()->checkUpdates(false);
}

bool CellarixApp::canQuit() {
    if (!m_delegateModel || !m_delegateModel->session()->busy())
        return true;
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QStringLiteral("Cellarix"));
    alert.setText(tr("Homebrew is still running"));
    alert.setInformativeText(
        tr("Use Stop in Cellarix and wait for the command to finish before quitting."));
    alert.addButton(tr("Keep Running"), QMessageBox::AcceptRole);
    alert.exec();
    return false;
}

void CellarixApp::requestQuit() {
    if (canQuit())
        stopAndQuit();
}

void CellarixApp::quitFromSystem(const QString& reason) {
    qCInfo(lcApp).noquote() << "quit requested:" << reason;
    stopAndQuit();
}

void CellarixApp::stopAndQuit() {
    m_model->requestQuit(true);
}

void CellarixApp::exitNow() {
    qCInfo(lcApp) << "quitting";
    if (m_panel)
        m_panel->hide();
    QCoreApplication::quit();
}

bool CellarixApp::eventFilter(QObject* watched, QEvent* event) {
    // Without a tray, closing the window is quitting, and it goes through the same guard.
    if (watched == m_panel.get() && event->type() == QEvent::Close && !m_trayMode) {
        if (!canQuit()) {
            event->ignore();
            return true;
        }
        stopAndQuit();
    }
    return QObject::eventFilter(watched, event);
}

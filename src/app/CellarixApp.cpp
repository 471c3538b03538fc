#include "app/CellarixApp.h"

#include "app/AppInfo.h"
#include "app/BrandImages.h"
#include "app/DesktopPlatform.h"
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

#include <utility>

// Off by default; QT_LOGGING_RULES="cellarix.app.info=true" shows what the app does with the
// panel and with requests from later launches (the desktop tests read it).
Q_LOGGING_CATEGORY(lcApp, "cellarix.app", QtWarningMsg)

CellarixApp::CellarixApp(ModelConfig config, QObject* parent)
    : QObject(parent),
      m_model(std::make_unique<BrewModel>(true, std::move(config), desktopPlatformServices())),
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
        return tr("Cellarix — %1 update%2")
            .arg(updateCount)
            .arg(updateCount == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("Cellarix");
}

bool CellarixApp::canUpgradeAll(const BrewModel& model) {
    return model.updates()->canUpgradeAll();
}

void CellarixApp::watchDesktop() {
    // A rise in the count is announced once both the count and the list have been stored.
    connect(
        m_model->updates(), &Updates::updateCountChanged, this,
        [this] {
            const qint64 count = m_model->updates()->updateCount();
            const QList<PackageUpdate>& list = m_model->updates()->updates();
            QStringList names;
            if (list.size() == count)
                for (const PackageUpdate& update : list)
                    names << update.displayName();
            // Whoever has the panel open sees the list already.
            m_notifier->updateCountObserved(count, names, !(m_panel && m_panel->isVisible()));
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
}

void CellarixApp::start(bool trayAvailable, bool hidden) {
    m_trayMode = trayAvailable;
    createPanel();
    if (!m_trayMode) {
        // A login start on a desktop without a tray stays out of sight too: notifications and a
        // later launch (which this instance receives) open the window.
        if (hidden)
            m_model->startBackgroundUpdateChecks();
        else
            showPanel();
        return;
    }

    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(tr("Open Cellarix"), this, &CellarixApp::showPanel);
    // Trays that never deliver a left click (GNOME's AppIndicator) still reach the main actions.
    m_menu->addAction(tr("Check for Updates"), this, &CellarixApp::checkForUpdates);
    m_upgradeAllAction = m_menu->addAction(tr("Upgrade All"), this, &CellarixApp::upgradeAll);
    auto* upgradeAllRule = new UpgradeAllAvailability(m_model.get(), m_upgradeAllAction);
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
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    togglePanel();
            });
    connect(m_model->session(), &CommandSession::busyChanged, this, &CellarixApp::refreshTray);
    connect(m_model->updates(), &Updates::updateCountChanged, this, &CellarixApp::refreshTray);
    refreshTray();
    m_tray->show();
    qCInfo(lcApp) << "tray icon shown";
    if (hidden)
        m_model->startBackgroundUpdateChecks();
    else
        showPanel();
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
    m_model->setSelectedTab(QStringLiteral("Updates"));
    m_model->updates()->upgradeAll();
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
         {QStringLiteral("notifier"), QVariant::fromValue<QObject*>(m_notifier.get())}});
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
        connect(m_colorScheme.get(), &ColorSchemeMonitor::darkChanged, root, [this, root] {
            root->setProperty("systemIsDark", m_colorScheme->dark());
            applyAppearance();
        });
        connect(m_model.get(), &BrewModel::appearanceChanged, this, &CellarixApp::applyAppearance);
    }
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
    qCInfo(lcApp) << "panel shown";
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
    alert.setText(tr("Homebrew is still running"));
    alert.setInformativeText(
        tr("Use Stop in Cellarix and wait for the command to finish before quitting."));
    alert.addButton(tr("Keep Running"), QMessageBox::AcceptRole);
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

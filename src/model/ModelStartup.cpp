// Construction, the start-up resolution of Homebrew and the login environment, and the lazy
// loading of the lists.
#include "model/BrewModel.h"

#include "process/AskpassBroker.h"
#include "process/BrewEnvironment.h"
#include "process/CommandRunner.h"

#include <QNetworkAccessManager>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The shell's output is cut here so that a runaway profile cannot exhaust memory.
constexpr qsizetype captureLimit = 1000000;

// Builds a fresh snapshot of this process's own variables on each call. The constructor uses one
// as the environment the login shell starts in, and finishResolution() takes another as the base
// for the captured values.
Environment processEnvironment() {
    Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const QStringList keys = system.keys();
    for (const QString& key : keys)
        environment.insert(key, system.value(key));
    return environment;
}

// Applies the NUL-separated output of `env -0` on top of `environment`.
void applyCapturedEnvironment(const QByteArray& capture, Environment& environment) {
    // Pieces whose name is not a plain variable name are skipped. If a profile prints "Welcome"
    // and a newline before env runs, the first piece reads "Welcome", newline, "HOME=/x"; its name
    // part fails the pattern, so HOME keeps the value it had in the base environment.
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QList<QByteArray> pieces = capture.split('\0');
    for (const QByteArray& piece : pieces) {
        if (piece.isEmpty())
            continue;
        const QString text = QString::fromUtf8(piece);
        // The split is at the first equals sign, so a value may contain more of them: "A=b=c"
        // gives the name A and the value "b=c". A piece without the sign is skipped.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = text.left(equals);
        if (!namePattern.match(name).hasMatch())
            continue;
        environment.insert(name, text.mid(equals + 1));
    }
}

} // namespace

BrewModel::BrewModel(bool prepareOnLaunch, ModelConfig config, PlatformServices services,
                     QObject* parent)
    : QObject(parent), m_environment(processEnvironment()), m_config(std::move(config)),
      m_services(std::move(services)) {
    m_appearance =
        QSettings().value(QStringLiteral("appearance"), QStringLiteral("System")).toString();
    m_network = new QNetworkAccessManager(this);
    if (prepareOnLaunch)
        prepare();
}

BrewModel::~BrewModel() {
    // The shell ends when the model does; nothing outlives the one model but the processes the
    // runners still reap on their own.
    if (m_askpass)
        m_askpass->cleanup();
}

void BrewModel::setAppearance(const QString& value) {
    m_appearance = value;
    QSettings().setValue(QStringLiteral("appearance"), value);
    Q_EMIT appearanceChanged();
}

void BrewModel::prepare() {
    if (m_busy)
        return;
    setReady(false);
    setBusy(true);
    setStatus(QStringLiteral("Preparing environment…"));
    // Each run gets its own id, which both callbacks below compare with m_resolutionID. A Retry
    // can start a second run while the first run's watchdog is still pending; the stale id keeps
    // that old timer from acting on the new run.
    const QUuid resolution = QUuid::createUuid();
    m_resolutionID = resolution;

    m_runner = std::make_unique<CommandRunner>();
    QPointer<CommandRunner> runner = m_runner.get();
    auto capture = std::make_shared<QByteArray>();
    QPointer<BrewModel> self = this;

    m_runner->run(
        m_config.loginShell,
        {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("/usr/bin/env -0")},
        m_environment, std::nullopt, false,
        [capture](const QByteArray& chunk) {
            // The size is tested before the append, so the buffer can pass the limit by part of
            // one chunk: at 999,999 bytes a whole further chunk is still taken, and after that
            // nothing more.
            if (capture->size() < captureLimit)
                capture->append(chunk);
        },
        [self, resolution, capture](int status, bool) {
            // The null test has to come first: the model may have been destroyed before the
            // shell's completion arrives, and the id can be read only from a live one.
            if (!self || self->m_resolutionID != resolution)
                return;
            self->finishResolution(status, *capture);
        });

    // The watchdog changes no model state itself. It asks the runner to cancel and leaves the
    // outcome to the completion above. The runner is held through a QPointer because
    // finishResolution() may already have disposed of it.
    QTimer::singleShot(m_config.environmentWatchdog, this, [this, resolution, runner] {
        if (m_resolutionID != resolution || m_ready || !m_busy)
            return;
        if (runner)
            runner->cancel();
    });
}

void BrewModel::finishResolution(int status, const QByteArray& capture) {
    // Starting again from the process environment, not from m_environment, keeps a Retry from
    // piling onto the result of an earlier resolution. When the shell fails, its capture is
    // ignored as a whole, even if part of it arrived.
    Environment start = processEnvironment();
    if (status == 0)
        applyCapturedEnvironment(capture, start);
    BrewEnvironment::Resolution resolved = BrewEnvironment::resolve(start, m_config.layout);
    if (m_config.brewOverride)
        resolved.brewPath = m_config.brewOverride;

    setBrewPath(resolved.brewPath);
    m_environment = resolved.environment;
    setBusy(false);
    setReady(resolved.brewPath.has_value());
    // This runs inside the runner's own completion callback, so the runner cannot be destroyed
    // here and now. Ownership is released and deletion waits for the event loop, after the
    // callback has returned.
    if (m_runner)
        m_runner.release()->deleteLater();
    setStatus(m_ready ? QStringLiteral("Ready") : QStringLiteral("Homebrew not found"));

    // The shell's status and readiness are independent. Homebrew can be found even though the
    // login shell failed, and a working shell can still leave it unfound, so either, both or
    // neither of these messages can appear.
    if (status != 0) {
        m_terminal.seed(
            QStringLiteral("Login environment unavailable; using standard Homebrew paths.\n"));
        setOutput(m_terminal.render());
    }
    if (!m_ready)
        append(QStringLiteral("\rInstall Homebrew from %1, then choose Retry.\n")
                   .arg(m_config.homebrewWebHost));
}

// A call made while the model is busy or not ready is dropped, not queued, so the caller has to
// ask again later. Once the inventory has loaded, further calls do nothing.
void BrewModel::loadInstalledIfNeeded() {
    if (!m_inventoryLoaded && !m_busy && m_ready)
        refreshInstalled();
}

void BrewModel::loadUpdatesIfNeeded() {
    if (!m_updatesLoaded && !m_busy && m_ready)
        checkUpdates(false);
}

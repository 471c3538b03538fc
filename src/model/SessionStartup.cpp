// The start-up resolution of Homebrew and the login environment.
#include "model/CommandSession.h"

#include "console/ConsoleText.h"
#include "process/BrewEnvironment.h"
#include "process/CommandRunner.h"
#include "process/LoginEnvironment.h"

#include <QFileInfo>

namespace {

// The shell's output is cut here so that a runaway profile cannot exhaust memory.
constexpr qsizetype captureLimit = 1000000;

// A `brew` the user named must be a program we can start: a regular file (or a link to one)
// with the execute bit. Anything else would only fail later, at the first command.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

void CommandSession::prepare() {
    if (m_busy || m_closed)
        return;
    setReady(false);
    setHomebrewMissing(false);
    setBusy(true);
    setStatus(tr("Preparing environment…"));
    const QUuid resolution = QUuid::createUuid();
    m_resolutionID = resolution;

    m_runner = m_config.makeRunner();
    QPointer<CommandRunner> runner = m_runner.get();
    auto capture = std::make_shared<QByteArray>();
    QPointer<CommandSession> self = this;

    m_runner->run(
        m_config.loginShell, LoginEnvironment::captureArguments(), m_environment, std::nullopt,
        false,
        [capture](const QByteArray& chunk) {
            if (capture->size() < captureLimit)
                capture->append(chunk);
        },
        [self, resolution, capture](int status, bool) {
            if (!self || self->m_resolutionID != resolution)
                return;
            self->finishResolution(status, *capture);
        });

    QTimer::singleShot(m_config.environmentWatchdog, this, [this, resolution, runner] {
        if (m_resolutionID != resolution || m_ready || !m_busy)
            return;
        if (runner)
            runner->cancel();
    });
}

void CommandSession::finishResolution(int status, const QByteArray& capture) {
    // The search's runner goes first: announcing Homebrew may start a command at once (a view
    // that waited for it), which takes m_runner for its own child.
    if (m_runner)
        m_runner.release()->deleteLater();
    Environment start = LoginEnvironment::processEnvironment();
    if (status == 0)
        LoginEnvironment::applyCaptured(capture, start);
    BrewEnvironment::Resolution resolved = BrewEnvironment::resolve(start, m_config.layout);
    bool unusableOverride = false;
    if (m_config.brewOverride) {
        unusableOverride = !isExecutableFile(*m_config.brewOverride);
        resolved.brewPath =
            unusableOverride ? std::nullopt : std::optional<QString>(m_config.brewOverride);
    }

    setBrewPath(resolved.brewPath.value_or(QString()));
    m_environment = resolved.environment;
    setBusy(false);
    const bool found = resolved.brewPath.has_value();
    setStatus(found ? tr("Ready") : tr("Homebrew not found"));

    if (status != 0) {
        m_console->replace(tr("Login environment unavailable; using standard Homebrew paths.") +
                           QLatin1Char('\n'));
    }
    if (unusableOverride)
        append(
            ConsoleText::messageLine(tr("The brew given with --brew is not an executable file: %1")
                                         .arg(ConsoleText::visible(*m_config.brewOverride))));
    if (!found)
        append(ConsoleText::messageLine(
            tr("Install Homebrew from %1, then choose Retry.").arg(m_config.homebrewWebHost)));
    // Announced last: whoever waited for Homebrew may start a command right here, whose status
    // and console nothing above may overwrite.
    setHomebrewMissing(!found);
    setReady(found);
}

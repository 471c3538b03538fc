#pragma once

#include "ModelHarness.h"
#include "model/BrewModel.h"

#include <QObject>
#include <QStringList>

#include <memory>

// A model on the real Homebrew of the test fixture, as its user would run the app: the user's own
// login shell (its profile puts brew on PATH) and the standard Homebrew layout. The launcher
// (run-as-brewuser) starts the test as the fixture's user with private XDG folders and TMPDIR,
// so nothing here writes outside them but Homebrew's own prefix.
namespace RealBrew {

// Where the fixture installs Homebrew.
inline constexpr char prefix[] = "/home/linuxbrew/.linuxbrew";
inline constexpr char brewPath[] = "/home/linuxbrew/.linuxbrew/bin/brew";

// Why this process cannot drive the fixture (wrong user, no private folders), or "".
QString unusableReason();

// A model that has found brew through the login shell; null (and `why` set) when it did not get
// ready in time.
std::unique_ptr<BrewModel> readyModel(RecordingPlatform& platform, QString* why);

// Runs `arguments` as the app's own command and waits for its end (Homebrew needs a few seconds
// per start); false when it did not end in time.
bool run(BrewModel& model, const QStringList& arguments, int* status = nullptr,
         int timeoutMs = 120000);

// Types `line` into the console's command line and confirms it, as the user would, then waits
// for its end; false when it did not start or end in time.
bool type(BrewModel& model, const QString& line, int timeoutMs = 180000);

// Waits until no command runs and no list is being read.
bool waitIdle(BrewModel& model, int timeoutMs = 120000);

// Records the questions that reach the yes/no bar and answers each with `yes`.
class QuestionAnswerer {
public:
    QuestionAnswerer(BrewModel& model, bool yes);
    const QStringList& questions() const { return m_questions; }

private:
    QStringList m_questions;
    // The connection's context: it ends with the answerer.
    QObject m_context;
};

// The installed package listed under `token` (full or short name) and kind, if any.
std::optional<InstalledPackage> installed(const BrewModel& model, const QString& name,
                                          const QString& kind = QStringLiteral("Formula"));

// The search result for `name`, if any.
std::optional<SearchResult> searchResult(const BrewModel& model, const QString& name);

// The update offered for `name`, if any.
std::optional<PackageUpdate> update(const BrewModel& model, const QString& name);

// Homebrew's trust store of this test (below its private XDG_CONFIG_HOME).
QString trustStorePath();
QByteArray trustStore();

} // namespace RealBrew

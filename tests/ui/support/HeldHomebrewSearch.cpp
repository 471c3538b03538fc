/*
 * Redirects the model's search for `brew` to an empty folder and makes the login shell wait in a
 * loop until a marker file exists. The constructor changes the harness's config, so it has to run
 * before a model is made from it. release creates the marker and placeBrew links the executable,
 * and their order decides whether the released search finds anything.
 */
#include "HeldHomebrewSearch.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

HeldHomebrewSearch::HeldHomebrewSearch(ModelHarness& models)
    : m_bin(models.root() + QStringLiteral("/bin")),
      m_answer(models.root() + QStringLiteral("/answer")) {
    models.config.layout.preferredDirectories = {m_bin};
    models.config.layout.fallbackDirectories = {};
    models.config.layout.firstCandidate = m_bin + QStringLiteral("/brew");
    // The login shell's environment names no folder with a `brew`: only the layout can find it.
    models.config.loginShell = TestSupport::writeExecutable(
        models.root(), QStringLiteral("login-shell"),
        "#!/bin/sh\nwhile [ ! -e '" + m_answer.toUtf8() +
            "' ]; do sleep 0.05; done\nprintf 'PATH=/nonexistent\\000'\n");
    m_valid = models.isValid() && QDir().mkpath(m_bin) && !models.config.loginShell.isEmpty();
}

bool HeldHomebrewSearch::release() {
    // Opening for writing creates the file, and its existence is all the shell's loop tests;
    // nothing needs to be written.
    QFile answer(m_answer);
    return answer.open(QIODevice::WriteOnly);
}

bool HeldHomebrewSearch::placeBrew() {
    // QFile::link fails when the link's name is taken, so a second call returns false.
    return QFile::link(TestSupport::fakebrewDir() + QStringLiteral("/brew"),
                       m_bin + QStringLiteral("/brew"));
}

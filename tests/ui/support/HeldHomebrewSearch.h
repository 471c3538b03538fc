#pragma once

#include "ModelHarness.h"

#include <QString>

// The start-up's search for Homebrew, held by the test: the harness's models look for `brew`
// only in a folder of the test's own, which starts empty, through a login shell that waits
// until the test releases it. Set up before the model is made.
class HeldHomebrewSearch {
public:
    explicit HeldHomebrewSearch(ModelHarness& models);

    // Whether the folder and the login shell could be made.
    bool isValid() const { return m_valid; }
    // Lets the login shell answer (now and on every later search): the search goes on and finds
    // `brew` only once it has been placed.
    bool release();
    // Puts the stand-in's `brew` in the searched folder.
    bool placeBrew();

private:
    QString m_bin;
    QString m_answer;
    bool m_valid = false;
};

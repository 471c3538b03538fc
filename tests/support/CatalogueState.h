#pragma once

#include "ModelHarness.h"

#include <QStringList>

// Shapes the Homebrew stand-in's state for the catalogue flows' tests, and reads what it was
// asked to do.
namespace CatalogueState {

// Writes a state in which, of the stand-in's seed installation, only the named formulae and casks
// are installed. Returns an error text, empty on success.
QString keepInstalled(const ModelHarness& harness, const QStringList& formulae,
                      const QStringList& casks);

// How many times the stand-in was called with exactly `arguments`.
qsizetype callCount(const ModelHarness& harness, const QStringList& arguments);

// How many times the stand-in was called with `first` as its first argument.
qsizetype commandCount(const ModelHarness& harness, const QString& first);

} // namespace CatalogueState

#pragma once

#include "ModelHarness.h"

#include <QList>
#include <QStringList>

// Shapes the Homebrew stand-in's state for the catalogue flows' tests, and reads what it was
// asked to do.
namespace CatalogueState {

// A package the stand-in's seed does not know, defined in its catalogue and installed: `installed`
// is the version in the Cellar (or Caskroom), `current` the catalogue's; a different one makes it
// outdated. Its name may be one Homebrew would never print, to see what the app does with it.
struct AddedPackage {
    QString name; // a formula's name or a cask's token
    bool cask = false;
    QString description;
    QString installed = QStringLiteral("1.0");
    QString current = QStringLiteral("1.0");
    bool pinned = false;
};

// Writes a state in which, of the stand-in's seed installation, only the named formulae and casks
// are installed, and `added` besides. Returns an error text, empty on success.
QString keepInstalled(const ModelHarness& harness, const QStringList& formulae,
                      const QStringList& casks, const QList<AddedPackage>& added = {});

// How many times the stand-in was called with exactly `arguments`.
qsizetype callCount(const ModelHarness& harness, const QStringList& arguments);

// How many times the stand-in was called with `first` as its first argument.
qsizetype commandCount(const ModelHarness& harness, const QString& first);

} // namespace CatalogueState

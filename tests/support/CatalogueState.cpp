#include "CatalogueState.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {

QJsonObject readObject(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        // The caller goes on with an empty object, so the error text is the sole sign of failure.
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with an array at the top is refused too, since the callers look up sections by
    // key.
    if (!document.isObject())
        *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
    return document.object();
}

// The installed map `section` of the seed, cut down to `names`; an unknown name is an error.
QJsonObject only(const QJsonObject& seed, const QString& section, const QStringList& names,
                 QString* error) {
    const QJsonObject all = seed.value(section).toObject();
    QJsonObject kept;
    for (const QString& name : names) {
        if (!all.contains(name))
            *error = QStringLiteral("%1 is not installed in the seed's %2").arg(name, section);
        // For an unknown name the value is undefined, and inserting an undefined value leaves the
        // key out.
        kept.insert(name, all.value(name));
    }
    return kept;
}

// Adds `package` to the catalogue (in place of a definition of the same name) and installs it.
void add(QJsonObject& state, QJsonObject& catalogue, const CatalogueState::AddedPackage& package) {
    const QString section = package.cask ? QStringLiteral("casks") : QStringLiteral("formulae");
    const QString key = package.cask ? QStringLiteral("token") : QStringLiteral("name");
    // The array is rebuilt without any definition of the same name, so the catalogue ends up with
    // exactly one for this package.
    QJsonArray definitions;
    for (const QJsonValue definition : catalogue.value(section).toArray()) {
        if (definition.toObject().value(key).toString() != package.name)
            definitions.append(definition);
    }
    QJsonObject definition{{key, package.name},
                           {QStringLiteral("version"), package.current},
                           {QStringLiteral("desc"), package.description}};
    // A cask is identified by its token, and its name is a list; for a formula, name is the
    // identifying string itself.
    if (package.cask)
        definition.insert(QStringLiteral("name"), QJsonArray{package.name});
    definitions.append(definition);
    catalogue.insert(section, definitions);

    QJsonObject entry{{QStringLiteral("pinned"), package.pinned}};
    if (package.pinned)
        entry.insert(QStringLiteral("pinned_version"), package.installed);
    if (package.cask) {
        entry.insert(QStringLiteral("version"), package.installed);
    } else {
        // A formula's version sits in a list of kegs, here with a single one, while a cask holds
        // its version directly.
        entry.insert(QStringLiteral("kegs"),
                     QJsonArray{QJsonObject{{QStringLiteral("version"), package.installed},
                                            {QStringLiteral("on_request"), true}}});
    }
    // toObject() gives a copy, so the changed map has to be put back into the state below.
    QJsonObject installed = state.value(section).toObject();
    installed.insert(package.name, entry);
    state.insert(section, installed);
}

} // namespace

namespace CatalogueState {

QString keepInstalled(const ModelHarness& harness, const QStringList& formulae,
                      const QStringList& casks, const QList<AddedPackage>& added) {
    const QString data = TestSupport::fakebrewDir() + QStringLiteral("/data/");
    QString error;
    QJsonObject state = readObject(data + QStringLiteral("state.json"), &error);
    QJsonObject catalogue = readObject(data + QStringLiteral("catalogue.json"), &error);
    // The seed is cut down before the additions; the other way round, only() would drop the added
    // packages again.
    state.insert(QStringLiteral("formulae"),
                 only(state, QStringLiteral("formulae"), formulae, &error));
    state.insert(QStringLiteral("casks"), only(state, QStringLiteral("casks"), casks, &error));
    for (const AddedPackage& package : added)
        add(state, catalogue, package);
    state.insert(QStringLiteral("catalogue"), catalogue);
    // Returning here leaves any state file from an earlier call as it was.
    if (!error.isEmpty())
        return error;
    QSaveFile file(harness.stateDir() + QStringLiteral("/state.json"));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the stand-in's state");
    file.write(QJsonDocument(state).toJson());
    // QSaveFile replaces the target on commit, and a failed write also shows up here.
    return file.commit() ? QString() : QStringLiteral("cannot save the stand-in's state");
}

qsizetype callCount(const ModelHarness& harness, const QStringList& arguments) {
    const QList<QStringList> calls = harness.brewCalls();
    return std::count(calls.cbegin(), calls.cend(), arguments);
}

qsizetype commandCount(const ModelHarness& harness, const QString& first) {
    const QList<QStringList> calls = harness.brewCalls();
    return std::count_if(calls.cbegin(), calls.cend(), [&](const QStringList& call) {
        // A log line that does not hold an array comes back as an empty call, on which first()
        // must not be used.
        return !call.isEmpty() && call.first() == first;
    });
}

} // namespace CatalogueState

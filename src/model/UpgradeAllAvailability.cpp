/*
 * Caches the answer of Updates::canUpgradeAll() and announces it only when it flips: setModel()
 * wires the session, the updates and the outdated list to refresh(), which asks again and compares
 * with the cached value.
 */
#include "model/UpgradeAllAvailability.h"

#include "model/BrewModel.h"

UpgradeAllAvailability::UpgradeAllAvailability(QObject* parent) : QObject(parent) {}

UpgradeAllAvailability::UpgradeAllAvailability(BrewModel* model, QObject* parent)
    : QObject(parent) {
    setModel(model);
}

void UpgradeAllAvailability::setModel(BrewModel* model) {
    if (m_model == model)
        return;
    if (m_model) {
        disconnect(m_model->session(), nullptr, this, nullptr);
        disconnect(m_model->updates(), nullptr, this, nullptr);
        disconnect(m_model->updates()->outdatedList(), nullptr, this, nullptr);
    }
    m_model = model;
    if (m_model) {
        // With `this` as the context object, the disconnect calls above can find these lambda
        // connections, and Qt drops them when this object is destroyed.
        const auto follow = [this] { refresh(); };
        connect(m_model->session(), &CommandSession::canRunChanged, this, follow);
        for (const auto signal : {&Updates::updatesLoadedChanged, &Updates::updatesStaleChanged})
            connect(m_model->updates(), signal, this, follow);
        connect(m_model->updates()->outdatedList(), &RecordListModel::contentChanged, this, follow);
    }
    // Comes before modelChanged so that its listeners already read the availability of the new
    // model.
    refresh();
    Q_EMIT modelChanged();
}

void UpgradeAllAvailability::setConfirmFirst(bool confirmFirst) {
    if (confirmFirst == m_confirmFirst)
        return;
    m_confirmFirst = confirmFirst;
    Q_EMIT confirmFirstChanged();
    refresh();
}

void UpgradeAllAvailability::refresh() {
    const bool available = m_model && m_model->updates()->canUpgradeAll(m_confirmFirst);
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availableChanged();
}

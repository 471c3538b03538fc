#pragma once

#include <QObject>
#include <QPointer>

class BrewModel;

// Whether Upgrade All can run now (Updates::canUpgradeAll), as an observable value for the
// controls that offer it: the Updates tab's button and the tray menu. It follows every field the
// rule reads, so a control bound to it never shows a stale state.
class UpgradeAllAvailability : public QObject {
    Q_OBJECT
    Q_PROPERTY(BrewModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    explicit UpgradeAllAvailability(QObject* parent = nullptr);
    explicit UpgradeAllAvailability(BrewModel* model, QObject* parent = nullptr);

    BrewModel* model() const { return m_model; }
    void setModel(BrewModel* model);
    bool available() const { return m_available; }

Q_SIGNALS:
    void modelChanged();
    void availableChanged();

private:
    void refresh();

    QPointer<BrewModel> m_model;
    bool m_available = false;
};

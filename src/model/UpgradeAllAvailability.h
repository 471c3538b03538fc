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
    // For a control that confirms a stale list before upgrading (Updates::confirmAndUpgradeAll).
    Q_PROPERTY(bool confirmFirst READ confirmFirst WRITE setConfirmFirst NOTIFY confirmFirstChanged)

public:
    explicit UpgradeAllAvailability(QObject* parent = nullptr);
    explicit UpgradeAllAvailability(BrewModel* model, QObject* parent = nullptr);

    BrewModel* model() const { return m_model; }
    void setModel(BrewModel* model);
    bool available() const { return m_available; }
    bool confirmFirst() const { return m_confirmFirst; }
    void setConfirmFirst(bool confirmFirst);

Q_SIGNALS:
    void modelChanged();
    void availableChanged();
    void confirmFirstChanged();

private:
    void refresh();

    QPointer<BrewModel> m_model;
    bool m_available = false;
    bool m_confirmFirst = false;
};

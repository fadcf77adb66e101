#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;

namespace kivo {

class ApiService;
class NumberInput;

// "购买数量：": how many cycles are bought and whether the server renews itself. Keeps nothing: the caller hands in
// its values and is told of every change.
class PurchaseQuantitySection : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int)> onBuyNumChanged;
        std::function<void(bool)> onAutoRenewChanged;
    };

    PurchaseQuantitySection(ApiService &api, Actions actions, QWidget *parent = nullptr);

    void setState(int buyNum, bool autoRenew, const QString &cycleUnit);

    NumberInput *numberInput() const { return m_number; }
    QCheckBox *autoRenewBox() const { return m_autoRenew; }
    QLabel *note() const { return m_note; }

private:
    void renderNote();

    ApiService &m_api;
    Actions m_actions;
    QString m_unit;
    NumberInput *m_number = nullptr;
    QCheckBox *m_autoRenew = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace kivo

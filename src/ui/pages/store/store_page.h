#pragma once

#include "pages/store/store_services.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLabel;

namespace kivo {

class PaymentDialog;
class CloseButton;
class LoadErrorLine;

// The store: the balance of 柯币 with top-up, consumption records and redeem codes, and a notice of
// features to come. Opened with {"from", "fromExtra"} to know where its close button returns to.
class StorePage : public QWidget {
    Q_OBJECT
public:
    explicit StorePage(StoreServices services, QWidget *parent = nullptr);

    CloseButton *closeButton() const { return m_close; }
    const QString &balance() const { return m_balance; }
    QLabel *balanceLabel() const { return m_balanceLabel; }
    QWidget *actionButton(const QString &label) const;

    // Back to where the store was opened from ({"from", "fromExtra"} in the navigation's extra
    // value), else closes the current route when it can.
    void closePage();
    void fetchBalance();
    // "充值": the top-up payment dialog; completes when it closes.
    QCoro::Task<void> openRecharge();
    PaymentDialog *rechargeDialog() const { return m_recharge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QCoro::Task<void> runFetchBalance(StorePage *self, quint64 ticket, ApiService *api);
    QWidget *buildBalanceCard();

    StoreServices m_services;
    QString m_balance = QStringLiteral("--");
    RequestGeneration m_generation;
    CloseButton *m_close = nullptr;
    QLabel *m_balanceLabel = nullptr;
    LoadErrorLine *m_balanceFailure = nullptr;
    QWidget *m_comingSoon = nullptr; // "敬请期待" and its line
    QHash<QString, QWidget *> m_actions;
    QPointer<PaymentDialog> m_recharge;
    QPixmap m_backdrop;
    TaskScope m_tasks;
};

} // namespace kivo

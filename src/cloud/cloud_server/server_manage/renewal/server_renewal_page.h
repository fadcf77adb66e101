#pragma once

#include "cloud_server/server_manage/server_order_services.h"
#include "cloud_server/widgets/coupon_section.h"
#include "models/cloud/server_renew_form.h"
#include "utils/task_scope.h"

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace kivo {

class NumberInput;
class OrderCheckout;
class PurchaseCycleSection;
class PurchasePriceBar;
class RenewalServerCard;

// Renews one rented server: a cycle, a number of cycles and a coupon, priced on every change and paid through the
// payment dialog. Only the reply to the latest price request counts, and "续费" works only while the price shown
// belongs to the present choice.
class ServerRenewalPage : public QWidget {
    Q_OBJECT
public:
    ServerRenewalPage(ServerOrderServices services, QString serverId, CouponSection::Clock clock = {},
                      QWidget *parent = nullptr);

    const QString &serverId() const { return m_serverId; }
    const QString &cycleId() const { return m_cycleId; }
    int buyNum() const { return m_buyNum; }
    const QString &couponId() const { return m_couponId; }
    // The price of the present choice; none while unknown or after a failure.
    const std::optional<QString> &price() const;
    bool isCalculating() const;
    // Price replies dropped because a later choice asked again meanwhile.
    int staleReplies() const;
    // The unit of the chosen cycle; "月" when the cycle section does not list it.
    QString cycleUnit() const;
    // The request for the present choice with the pay type.
    cloud::ServerRenewForm form(const QString &payType) const;

    RenewalServerCard *serverCard() const { return m_card; }
    PurchaseCycleSection *cycleSection() const { return m_cycleSection; }
    QWidget *quantityBlock() const { return m_quantityBlock; }
    NumberInput *quantityInput() const { return m_quantity; }
    QLabel *quantityHint() const { return m_hint; }
    CouponSection *couponSection() const { return m_couponSection; }
    PurchasePriceBar *priceBar() const { return m_priceBar; }

    // The action of "续费".
    void renew();

private:
    void onCycleSelected(const QString &cycleId);
    void onBuyNumChanged(int count);
    void onCouponSelected(const QString &couponId);
    void updatePrice();
    void showServer();
    void render();

    ServerOrderServices m_services;
    QString m_serverId;
    QString m_cycleId;
    int m_buyNum = 1;
    QString m_couponId;
    OrderCheckout *m_checkout = nullptr;

    RenewalServerCard *m_card = nullptr;
    PurchaseCycleSection *m_cycleSection = nullptr;
    QWidget *m_quantityBlock = nullptr;
    NumberInput *m_quantity = nullptr;
    QLabel *m_hint = nullptr;
    CouponSection *m_couponSection = nullptr;
    PurchasePriceBar *m_priceBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

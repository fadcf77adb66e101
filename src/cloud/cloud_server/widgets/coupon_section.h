#pragma once

#include "models/cloud/user_coupon.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class LoadStateView;
class ArrowKeyGroup;
class WrapLayout;

// "优惠券：": the member's coupons as ticket cards. Loads them itself; the caller holds the chosen id and hands it
// in. A tap reports the coupon's id, or "" for the chosen one. Each time the caller hands its value in again, the
// coupons reload when the last load ended more than a minute ago.
class CouponSection : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    CouponSection(ApiService &api, std::function<void(const QString &)> onCouponSelected, Clock clock = {},
                  QWidget *parent = nullptr);

    // The caller's value, handed in on each of its changes.
    void setSelectedCouponId(const QString &couponId);
    void fetchCoupons();

    const QList<cloud::UserCoupon> &coupons() const { return m_coupons; }
    bool isLoading() const;
    const std::optional<QDateTime> &lastFetchTime() const { return m_lastFetch; }
    LoadStateView *stateView() const { return m_state; }
    QList<QWidget *> cards() const { return m_cards; }
    static bool isCardSelected(const QWidget *card);
    // Where a card's "规则 >" lies, in the card.
    static QRect rulesRect(const QWidget *card);

    // The amount as the card shows it ("10元", "0.5元").
    static QString amountText(const QString &discountAmount);
    // "有效期至" and the date of the validity end.
    static QString validityText(const QString &validEnd);
    static constexpr int kRefreshAfterSeconds = 60;

private:
    void rebuildCards();
    void markSelection();
    void showRules(const cloud::UserCoupon &coupon);

    ApiService &m_api;
    std::function<void(const QString &)> m_onCouponSelected;
    Clock m_clock;
    QString m_selectedId;
    QList<cloud::UserCoupon> m_coupons;
    std::optional<QDateTime> m_lastFetch;
    LoadStateView *m_state = nullptr;
    WrapLayout *m_flow = nullptr;
    ArrowKeyGroup *m_keys = nullptr;
    QList<QWidget *> m_cards;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include <QList>
#include <QWidget>

namespace kivo {

class CouponCardSkeleton;

// What the coupon section shows while the coupons load: three coupons in a wrapping grid.
class CouponGridSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 3;

    explicit CouponGridSkeleton(QWidget *parent = nullptr);

    QList<CouponCardSkeleton *> cards() const { return m_cards; }

private:
    QList<CouponCardSkeleton *> m_cards;
};

} // namespace kivo

#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One coupon of the coupon placeholder: an amount block, a perforation and two lines, outlined, pulsing.
class CouponCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = 230;
    static constexpr int kHeight = 100;
    static constexpr int kAmountWidth = 80;
    static constexpr int kDots = 7;
    static constexpr int kPulseMs = 1500;

    explicit CouponCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

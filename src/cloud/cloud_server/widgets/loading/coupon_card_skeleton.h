#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One coupon of the coupon placeholder: an amount block, a perforation and two lines, outlined, pulsing.
class CouponCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = cloud_metrics::kCouponCardWidth;
    static constexpr int kHeight = cloud_metrics::kCouponCardHeight;
    static constexpr int kAmountWidth = cloud_metrics::kCouponPanelWidth;
    static constexpr int kDots = cloud_metrics::kCouponDots;
    static constexpr int kPulseMs = 1500;

    explicit CouponCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

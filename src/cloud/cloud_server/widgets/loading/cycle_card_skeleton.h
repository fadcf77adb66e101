#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One purchase-cycle card of the cycle placeholder: outlined, two bars, pulsing.
class CycleCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = cloud_metrics::kCycleCardWidth;
    static constexpr int kHeight = cloud_metrics::kCycleCardHeight;

    explicit CycleCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One purchase-cycle card of the cycle placeholder: outlined, two bars, pulsing.
class CycleCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 80;

    explicit CycleCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// What the processor-node selector shows while the nodes load: five node chips in a row from the left.
class ProcessorNodeSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kCount = 5;
    static constexpr int kChipWidth = cloud_metrics::kNodeChipMaxWidth;
    static constexpr int kChipHeight = cloud_metrics::kNodeChipHeight;
    static constexpr int kPulseMs = 2500;

    explicit ProcessorNodeSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// What the processor-node selector shows while the nodes load: five node chips in a row from the left.
class ProcessorNodeSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kCount = 5;
    static constexpr int kChipWidth = 180;
    static constexpr int kChipHeight = 40;
    static constexpr int kPulseMs = 2500;

    explicit ProcessorNodeSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

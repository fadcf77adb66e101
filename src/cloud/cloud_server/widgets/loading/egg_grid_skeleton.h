#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// What the deployment-package picker shows while its packages load: three package cards in a wrapping grid
// whose columns follow the width available.
class EggGridSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kCount = 3;
    static constexpr int kCardHeight = cloud_metrics::kEggCardHeight;
    static constexpr int kColumnWidth = 172; // a column per this many pixels
    static constexpr int kSingleMaxWidth = cloud_metrics::kEggCardWidth;

    explicit EggGridSkeleton(QWidget *parent = nullptr);

    static int columnsFor(int width);
    static qreal cardWidthFor(int width);
    // The cards' rectangles at the current width.
    QList<QRectF> cardRects() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

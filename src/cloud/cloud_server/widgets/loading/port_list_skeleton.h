#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/list_skeleton.h"

namespace kivo {

// What the ports page shows while it loads: port cards with an icon, two values, a notes box and a button.
class PortListSkeleton : public ListSkeleton {
    Q_OBJECT
public:
    static constexpr int kCount = 3;
    static constexpr int kMargin = 0;
    static constexpr int kCardHeight = cloud_metrics::kListCardPlaceholderHeight;

    explicit PortListSkeleton(QWidget *parent = nullptr);

protected:
    void paintCard(QPainter &painter, const QRectF &card) const override;
};

} // namespace kivo

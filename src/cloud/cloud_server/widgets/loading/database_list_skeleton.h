#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/list_skeleton.h"

namespace kivo {

// What the databases page shows while it loads: database cards with an icon, four values and two round actions.
class DatabaseListSkeleton : public ListSkeleton {
    Q_OBJECT
public:
    static constexpr int kCount = 4;
    static constexpr int kCardHeight = cloud_metrics::kListCardPlaceholderHeight;

    explicit DatabaseListSkeleton(QWidget *parent = nullptr);

protected:
    void paintCard(QPainter &painter, const QRectF &card) const override;
};

} // namespace kivo

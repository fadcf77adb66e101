#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/list_skeleton.h"

namespace kivo {

// What the backups page shows while it loads: backup cards with an icon, three values and four round actions.
class BackupListSkeleton : public ListSkeleton {
    Q_OBJECT
public:
    static constexpr int kCount = 3;
    static constexpr int kCardHeight = cloud_metrics::kListCardPlaceholderHeight;

    explicit BackupListSkeleton(QWidget *parent = nullptr);

protected:
    void paintCard(QPainter &painter, const QRectF &card) const override;
};

} // namespace kivo

#pragma once

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One game card of the game picker while the games load: the picture's place with a small turning ring and
// a name bar.
class GameCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = cloud_metrics::kGameCardWidth;
    static constexpr int kHeight = cloud_metrics::kGamePictureHeight;
    static constexpr int kPictureWidth = cloud_metrics::kGameCardWidth - 2 * cloud_metrics::kGamePictureInset;
    static constexpr int kRing = 30;

    explicit GameCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

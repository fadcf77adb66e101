#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// One game card of the game picker while the games load: the picture's place with a small turning ring and
// a name bar.
class GameCardSkeleton : public SkeletonView {
    Q_OBJECT
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 190;
    static constexpr int kPictureWidth = 134;
    static constexpr int kRing = 30;

    explicit GameCardSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

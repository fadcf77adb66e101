#include "pages/game/widgets/loading/hot_game_page_skeleton.h"

#include "pages/game/widgets/loading/hot_games_skeleton.h"
#include "pages/game/widgets/loading/recent_games_skeleton.h"
#include "views/shimmer_widget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kCarouselHeight = 300;
constexpr int kHotGamePageSkeletonGap = 16;

// The carousel and notice panel: two boxes, 7 and 3 parts of the width.
class CarouselPlaceholder : public ShimmerWidget {
public:
    explicit CarouselPlaceholder(QWidget *parent) : ShimmerWidget(parent) { setFixedHeight(kCarouselHeight); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const qreal usable = width() - kHotGamePageSkeletonGap;
        paintBlock(painter, QRectF(0, 0, usable * 0.7, height()), 12);
        paintBlock(painter, QRectF(usable * 0.7 + kHotGamePageSkeletonGap, 0, usable * 0.3, height()), 12);
    }
};

} // namespace

HotGamePageSkeleton::HotGamePageSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hotGamePageSkeleton"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(24);
    column->addWidget(new CarouselPlaceholder(this));
    column->addWidget(new RecentGamesSkeleton(this));
    column->addWidget(new HotGamesSkeleton(this));
    column->addStretch(1);
}

} // namespace kivo

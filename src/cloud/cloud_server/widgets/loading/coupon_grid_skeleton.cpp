#include "cloud_server/widgets/loading/coupon_grid_skeleton.h"

#include "cloud_server/widgets/loading/coupon_card_skeleton.h"
#include "theme/tokens/spacing.h"
#include "views/wrap_layout.h"

namespace kivo {

CouponGridSkeleton::CouponGridSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("couponGridSkeleton"));
    auto *layout = new WrapLayout(tokens::spacing().m, this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCount; ++i) {
        auto *card = new CouponCardSkeleton(this);
        m_cards.append(card);
        layout->addWidget(card);
    }
}

} // namespace kivo

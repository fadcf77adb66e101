#include "cloud_server/widgets/loading/game_card_skeleton.h"

#include "controls/app_button.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>

namespace kivo {

GameCardSkeleton::GameCardSkeleton(QWidget *parent) : SkeletonView(Spin{}, parent) {
    setObjectName(QStringLiteral("gameCardSkeleton"));
    setFixedSize(kWidth, kHeight);
}

void GameCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture((kWidth - kPictureWidth) / 2.0, 0, kPictureWidth, kHeight);
    StylePainter::fillRoundedRect(painter, picture, tokens::radius().large, ThemeHelper::shimmerBaseColor());
    const QRectF ring(picture.center().x() - kRing / 2.0, picture.center().y() - kRing / 2.0, kRing, kRing);
    AppButton::paintSpinner(painter, ring, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.3),
                            tokens::sizes().spinnerStroke, value());
    StylePainter::fillRoundedRect(painter, QRectF(picture.center().x() - 40, picture.bottom() - 22, 80, 10), 4,
                                  ThemeHelper::withOpacity(ThemeHelper::secondaryTextColor(), 0.3));
}

} // namespace kivo

#include "cloud_server/widgets/loading/integration_card_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

IntegrationCardSkeleton::IntegrationCardSkeleton(QWidget *parent) : SkeletonView(Pulse{}, parent) {
    setObjectName(QStringLiteral("integrationCardSkeleton"));
    setFixedSize(kWidth, kHeight);
}

void IntegrationCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = tokens::radius().large;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(outline);
    // The card's own surface: a wash of the divider colour, so blocks in the card colour stand out on it.
    painter.fillRect(rect(), ThemeHelper::dividerColor());

    const QColor card = ThemeHelper::cardColor();
    const QColor line = ThemeHelper::withOpacity(card, opacity());
    block(painter, QRectF(12, 14, 18, 18), 9, ThemeHelper::withOpacity(card, opacity(0.3)));
    block(painter, QRectF(38, 17, 120, 12), 4, line);
    block(painter, QRectF(12, 42, 16, 16), 8, line);
    block(painter, QRectF(36, 45, 80, 10), 4, line);
    for (int i = 0; i < 3; ++i)
        block(painter, QRectF(12, 70 + i * 16, i == 2 ? 140 : kWidth - 24, 10), 4, line);
    block(painter, QRectF(12, 122, 44, 16), 8, line);
    block(painter, QRectF(62, 122, 44, 16), 8, line);
    painter.fillRect(QRectF(0, 148, kWidth, 32), ThemeHelper::backgroundColor());
    const QRectF footer(0, 180, kWidth, kHeight - 180);
    painter.fillRect(footer, tokens::cloudServer().integrationFooter);
    block(painter, QRectF(12, footer.center().y() - 5, 100, 10), 4, ThemeHelper::withOpacity(card, opacity(0.2)));
}

} // namespace kivo

#include "cloud_server/widgets/loading/game_settings_skeleton.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr qreal kSettingsTabTop = 80;
constexpr qreal kSettingsTabHeight = 32;
constexpr qreal kSettingsCardTop = 128;
constexpr qreal kSettingsItemHeight = 100;
constexpr qreal kSettingsSaveWidth = 90;
} // namespace

GameSettingsSkeleton::GameSettingsSkeleton(QWidget *parent) : SkeletonView(Shimmer::faintGrey, parent) {
    setObjectName(QStringLiteral("gameSettingsSkeleton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(sizeHint().height());
}

QList<GameSettingsSkeleton::Field> GameSettingsSkeleton::fields() {
    QList<Field> all;
    for (int i = 0; i < kItems; ++i)
        all.append(Field(i % 3));
    return all;
}

QSize GameSettingsSkeleton::sizeHint() const {
    const qreal cardHeight = kItems * kSettingsItemHeight + 2 * tokens::spacing().l;
    return {480, int(kSettingsCardTop + cardHeight + tokens::spacing().l + cloud_metrics::kSettingsSaveHeight +
                     tokens::spacing().l)};
}

void GameSettingsSkeleton::paintField(QPainter &painter, Field field, const QRectF &area) const {
    switch (field) {
    case Field::switchField:
        block(painter, QRectF(area.left(), area.top() + 9, 44, 22), 11);
        block(painter, QRectF(area.left() + 52, area.top() + 13, 60, 14), 4);
        break;
    case Field::textField:
        outline(painter, area, tokens::radius().medium);
        break;
    case Field::dropDown: {
        outline(painter, area, tokens::radius().medium);
        const QRectF arrow(area.right() - 32, area.top() + 8, 24, 24);
        IconFont::paint(painter, arrow, QStringLiteral("arrow_drop_down"), shimmerBase());
        break;
    }
    }
}

void GameSettingsSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inner = width() - 2 * tokens::spacing().l;

    // The title strip.
    block(painter, QRectF(tokens::spacing().l, 16, 40, 40), 8);
    block(painter, QRectF(tokens::spacing().l + 52, 18, 120, 20), 4);
    block(painter, QRectF(tokens::spacing().l + 52, 46, qMin<qreal>(320, inner - 52), 12), 4);

    // The tabs: the first one chosen, in the primary colour.
    qreal x = tokens::spacing().l;
    for (int i = 0; i < kTabs; ++i) {
        const qreal w = i == 0 ? 100 : 80;
        const QRectF tab(x, kSettingsTabTop, w, kSettingsTabHeight);
        if (i == 0)
            StylePainter::fillRoundedRect(painter, tab, tokens::radius().medium, ThemeHelper::primaryColor());
        else
            block(painter, tab, tokens::radius().medium);
        x += w + 12;
    }

    // The form card.
    const QRectF card(tokens::spacing().l, kSettingsCardTop, inner,
                      kItems * kSettingsItemHeight + 2 * tokens::spacing().l);
    StylePainter::fillRoundedRect(painter, card, tokens::radius().large, ThemeHelper::cardColor());
    const QList<Field> shapes = fields();
    for (int i = 0; i < shapes.size(); ++i) {
        const qreal top = card.top() + tokens::spacing().l + i * kSettingsItemHeight;
        const qreal left = card.left() + tokens::spacing().l;
        const qreal width = card.width() - 2 * tokens::spacing().l;
        block(painter, QRectF(left, top, 150, 16), 4);
        block(painter, QRectF(left, top + 24, width * 0.6, 12), 4);
        paintField(painter, shapes.at(i), QRectF(left, top + 46, width, 40));
    }

    StylePainter::fillRoundedRect(painter,
                                  QRectF(width() - tokens::spacing().l - kSettingsSaveWidth,
                                         card.bottom() + tokens::spacing().l, kSettingsSaveWidth,
                                         cloud_metrics::kSettingsSaveHeight),
                                  tokens::radius().medium, ThemeHelper::primaryColor());
}

} // namespace kivo

#include "pages/channel/widgets/join_channel/channel_template_skeleton.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

ChannelTemplateSkeleton::ChannelTemplateSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("channelTemplateSkeleton"));
    setMinimumHeight(360);
}

void ChannelTemplateSkeleton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor block = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.5);
    auto bar = [&](qreal x, qreal y, qreal w, qreal h) {
        p.setBrush(block);
        p.drawRoundedRect(QRectF(x, y, w, h), 6, 6);
    };
    const qreal half = width() / 2.0;
    // Left: the paragraph, the first template, the heading and a wrap of four.
    bar(0, 0, half - 24, 14);
    bar(0, 22, half - 80, 14);
    bar(0, 52, 120, 64);
    bar(0, 132, 80, 14);
    for (int i = 0; i < 4; ++i)
        bar((i % 2) * 132, 158 + (i / 2) * 76, 120, 64);
    // Right: the heading, the structure box with three rows, three role tags.
    const qreal x = half + 16;
    bar(x, 0, 80, 14);
    bar(x, 24, half - 16, 120);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.8));
        p.drawRoundedRect(QRectF(x + 12, 40 + i * 32, half - 60, 20), 4, 4);
    }
    for (int i = 0; i < 3; ++i) {
        bar(x, 164 + i * 56, 90, 22);
        bar(x, 192 + i * 56, half - 40, 12);
    }
}

} // namespace kivo

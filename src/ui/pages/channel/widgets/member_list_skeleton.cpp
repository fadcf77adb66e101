#include "pages/channel/widgets/member_list_skeleton.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

MemberListSkeleton::MemberListSkeleton(QWidget *parent) : QWidget(parent) {}

void MemberListSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.6));
    qreal y = 16;
    const auto header = [&] {
        painter.drawRoundedRect(QRectF(16, y, 80, 12), 4, 4);
        y += 28;
    };
    const auto rows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            painter.drawEllipse(QRectF(16, y, 32, 32));
            painter.drawRoundedRect(QRectF(58, y + 10, 100 + (i % 3) * 20, 12), 4, 4);
            y += 44;
        }
        y += 8;
    };
    header();
    rows(5);
    header();
    rows(3);
}

} // namespace kivo

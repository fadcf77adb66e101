#include "pages/channel/settings/widgets/permission_group_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

namespace {

constexpr int kPermissionGroupSkeletonColumnWidth = 200;
constexpr int kLineGap = 16;
constexpr int kSaveBarHeight = 48;

QColor divider(qreal opacity) { return ThemeHelper::withOpacity(ThemeHelper::dividerColor(), opacity); }

} // namespace

PermissionGroupSkeleton::PermissionGroupSkeleton(QWidget *parent) : QWidget(parent) {}

QSize PermissionGroupSkeleton::sizeHint() const { return {800, 480}; }

void PermissionGroupSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Entry column: five bars, 32 high, 8 in from the sides and 6 above and below.
    int y = 16;
    for (int i = 0; i < 5; ++i) {
        y += 6;
        StylePainter::fillRoundedRect(painter, QRectF(8, y, kPermissionGroupSkeletonColumnWidth - 16, 32), 4,
                                      divider(0.25));
        y += 32 + 6;
    }

    const int lineX = kPermissionGroupSkeletonColumnWidth + kLineGap;
    painter.fillRect(QRectF(lineX, 0, 1, height()), divider(0.2));

    const int left = lineX + 1 + kLineGap;
    const int right = width() - 24;
    const int contentWidth = std::max(0, right - left);
    int top = 16;
    for (int i = 0; i < 3; ++i)
        StylePainter::fillRoundedRect(painter, QRectF(left + i * (64 + 24), top, 64, 28), 6, divider(0.25));
    top += 28 + 24;
    for (int i = 0; i < 4; ++i) {
        top += 10;
        StylePainter::fillRoundedRect(painter, QRectF(left, top, contentWidth, 36), 6, divider(0.18));
        top += 36 + 10;
    }

    // The save bar over the bottom edge of the content.
    const QRectF bar(left, height() - kSaveBarHeight, std::max(0, width() - left), kSaveBarHeight);
    painter.fillRect(bar, ThemeHelper::cardColor());
    painter.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), ThemeHelper::dividerColor());
    qreal x = bar.right();
    for (int i = 0; i < 2; ++i) {
        x -= 24 + 80;
        StylePainter::fillRoundedRect(painter, QRectF(x, bar.center().y() - 16, 80, 32), 6, divider(0.25));
    }
}

} // namespace kivo

#include "pages/channel/settings/widgets/permission_settings_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kPermissionSettingsSkeletonRadius = 4;
constexpr int kPermissionSettingsSkeletonColumnWidth = 200;
} // namespace

PermissionSettingsSkeleton::PermissionSettingsSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setSweepMs(kSweepMs);
}

QSize PermissionSettingsSkeleton::sizeHint() const { return {800, 600}; }

void PermissionSettingsSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const auto box = [&](const QRectF &rect) {
        StylePainter::drawShimmer(painter, rect, kPermissionSettingsSkeletonRadius, phase());
    };

    // Header.
    box(QRectF(24, 0, 120, 32));
    box(QRectF(24, 40, 300, 20));

    const int top = 60 + 16 + 16;
    // Role column: the add button, then five role rows.
    box(QRectF(16, top + 16, kPermissionSettingsSkeletonColumnWidth - 32, 40));
    int y = top + 16 + 40 + 16;
    for (int i = 0; i < 5; ++i) {
        box(QRectF(8, y, kPermissionSettingsSkeletonColumnWidth - 16, 44));
        y += 44 + 8;
    }
    const int lineX = kPermissionSettingsSkeletonColumnWidth + 16;
    painter.fillRect(QRectF(lineX, top, 1, height() - top), ThemeHelper::dividerColor());

    const int left = lineX + 1 + 16;
    const int width = std::max(0, this->width() - 24 - left);
    for (int i = 0; i < 4; ++i)
        box(QRectF(left + i * (80 + 32), top, 80, 36));
    y = top + 36 + 10;
    for (int i = 0; i < 8 && y < height(); ++i) {
        box(QRectF(left, y, width, 72));
        y += 72 + 16;
    }
}

} // namespace kivo

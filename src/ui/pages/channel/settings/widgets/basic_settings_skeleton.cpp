#include "pages/channel/settings/widgets/basic_settings_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

namespace {

constexpr int kBasicSettingsSkeletonInset = 24;
constexpr qreal kOpacity = 0.18;

struct Box {
    int height;
    int radius;
    int width; // 0: the full width
    int gapBelow;
};

constexpr Box kBoxes[] = {{28, 8, 120, 12}, {18, 6, 180, 32}, {18, 6, 80, 8},
                          {40, 8, 0, 24},   {18, 6, 80, 8},   {80, 8, 0, 0}};

} // namespace

BasicSettingsSkeleton::BasicSettingsSkeleton(QWidget *parent) : QWidget(parent) {}

QList<QRectF> BasicSettingsSkeleton::boxes() const {
    QList<QRectF> result;
    const int full = std::max(0, width() - 2 * kBasicSettingsSkeletonInset);
    int y = kBasicSettingsSkeletonInset;
    for (const Box &box : kBoxes) {
        result.append(QRectF(kBasicSettingsSkeletonInset, y, box.width ? std::min(box.width, full) : full, box.height));
        y += box.height + box.gapBelow;
    }
    return result;
}

QSize BasicSettingsSkeleton::sizeHint() const {
    int height = 2 * kBasicSettingsSkeletonInset;
    for (const Box &box : kBoxes)
        height += box.height + box.gapBelow;
    return {400, height};
}

void BasicSettingsSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), kOpacity);
    const QList<QRectF> rects = boxes();
    for (qsizetype i = 0; i < rects.size(); ++i)
        StylePainter::fillRoundedRect(painter, rects[i], kBoxes[i].radius, fill);
}

} // namespace kivo

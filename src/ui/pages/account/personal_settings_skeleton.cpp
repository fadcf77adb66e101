#include "pages/account/personal_settings_skeleton.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kMargin = 32;
constexpr int kGap = 32;
} // namespace

PersonalSettingsSkeleton::PersonalSettingsSkeleton(QWidget *parent) : ShimmerWidget(parent) {
    setObjectName(QStringLiteral("PersonalSettingsSkeleton"));
}

void PersonalSettingsSkeleton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int inner = width() - 2 * kMargin - kGap;
    const int leftWidth = inner * 7 / 10;
    const int rightLeft = kMargin + leftWidth + kGap;
    const int rightWidth = inner - leftWidth;
    int y = 24;
    paintBlock(p, QRectF(kMargin, y, 120, 32));
    y += 32 + 20;
    for (int i = 0; i < 5; ++i) {
        paintBlock(p, QRectF(kMargin, y, leftWidth, 48));
        y += 48 + 20;
    }
    paintBlock(p, QRectF(rightLeft, 24, 60, 24));
    paintBlock(p, QRectF(rightLeft, 24 + 24 + 16, qMin(350, rightWidth), 320));
}

} // namespace kivo

#include "payments/pay_type_tile.h"

#include "controls/tap_area.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

PayTypeTile::PayTypeTile(const PaymentState::PayType &type, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_type(type), m_onTap(std::move(onTap)), m_icon(type.icon) {
    setObjectName(QStringLiteral("payTile_") + type.key);
    setFixedSize(100, 64);
    setAccessibleName(type.label);
    tapOn(this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void PayTypeTile::setChosen(bool chosen) {
    m_chosen = chosen;
    update();
}

void PayTypeTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeHelper::primaryColor();
    p.setPen(QPen(m_chosen ? primary : ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.drawPixmap(QRect((width() - 24) / 2, 10, 24, 24), m_icon);
    p.setFont(pixelFont(font(), 12, false));
    p.setPen(m_chosen ? primary : ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.6));
    p.drawText(QRect(0, 38, width(), 20), Qt::AlignCenter, m_type.label);
}

} // namespace kivo

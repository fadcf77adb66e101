#include "pages/channel/settings/widgets/color_preset_item.h"

#include "theme/theme_helper.h"

#include <QLinearGradient>
#include <QPainter>

namespace kivo {

ColorPresetItem::ColorPresetItem(QList<QColor> colors, bool isSelected, std::function<void()> onTap, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_colors(std::move(colors)), m_selected(isSelected) {
    setFixedSize(kSize, kSize);
}

void ColorPresetItem::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

std::pair<QColor, qreal> ColorPresetItem::currentBorder() const {
    if (m_selected)
        return {ThemeHelper::primaryColor(), 1.5};
    if (isHovered())
        return {ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.5), 1};
    return {ThemeHelper::dividerColor(), 0.5};
}

void ColorPresetItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [color, width] = currentBorder();
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        fill.setColorAt(m_colors.size() == 1 ? 0 : qreal(i) / (m_colors.size() - 1), m_colors[i]);
    if (m_colors.size() == 1)
        fill.setColorAt(1, m_colors.first());
    painter.setPen(QPen(color, width));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 2, 2);
}

} // namespace kivo

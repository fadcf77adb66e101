#include "pages/channel/settings/widgets/role_tag.h"

#include "theme/role_colors.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"
#include "utils/shown_text.h"
#include "utils/string_utils.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kivo {

namespace {
constexpr qreal kFillOpacity = 0.1;
constexpr int kTooltipOffset = 16;
} // namespace

RoleTag::RoleTag(RoleTagOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)),
      m_tooltip(new CustomTooltip(m_options.roleName, this, false, QPoint(0, kTooltipOffset))) {
    setSizePolicy(m_options.fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(m_options.height);
    if (m_options.fixedWidth)
        setFixedWidth(kFixedWidth);
}

RoleTag::Colors RoleTag::colorsFor(const QString &roleColor, const std::optional<QString> &roleColorType) {
    const QColor text = ThemeHelper::textColor();
    if (roleColor == RoleColors::kDefault)
        return {text, text, false};
    if (roleColorType != RoleColors::kGradient) {
        const QColor color = StringUtils::hexToColor(roleColor).value_or(text);
        return {color, color, false};
    }
    const QList<QColor> colors = StringUtils::hexToGradientColors(roleColor);
    if (colors.size() != 2)
        return {text, text, false};
    return {colors[0], colors[1], true};
}

QFont RoleTag::nameFont() const {
    QFont f = font();
    f.setPixelSize(m_options.fontSize);
    return f;
}

QString RoleTag::shownText() const {
    const int room = std::max(0, width() - 2 * m_options.horizontalPadding);
    return ShownText::elided(QFontMetrics(nameFont()), m_options.roleName, Qt::ElideRight, room);
}

QSize RoleTag::sizeHint() const {
    if (m_options.fixedWidth)
        return {kFixedWidth, m_options.height};
    const int text = QFontMetrics(nameFont()).horizontalAdvance(m_options.roleName);
    return {text + 2 * m_options.horizontalPadding, m_options.height};
}

QSize RoleTag::minimumSizeHint() const {
    if (m_options.fixedWidth)
        return sizeHint();
    return {2 * m_options.horizontalPadding, m_options.height};
}

void RoleTag::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors colors = colorsFor(m_options.roleColor, m_options.roleColorType);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;

    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, ThemeHelper::withOpacity(colors.first, kFillOpacity));
    fill.setColorAt(1, ThemeHelper::withOpacity(colors.second, kFillOpacity));
    painter.setPen(QPen(ThemeHelper::dividerColor(), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    const QString text = shownText();
    const QRectF textRect = QRectF(rect()).adjusted(m_options.horizontalPadding, 0, -m_options.horizontalPadding, 0);
    painter.setFont(nameFont());
    if (!colors.gradient) {
        painter.setPen(colors.first);
    } else {
        // The gradient spans the name's own bounds, not the pill.
        const QRectF bounds = painter.boundingRect(textRect, Qt::AlignCenter, text);
        QLinearGradient ink(bounds.topLeft(), bounds.topRight());
        ink.setColorAt(0, colors.first);
        ink.setColorAt(1, colors.second);
        painter.setPen(QPen(QBrush(ink), 1));
    }
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace kivo

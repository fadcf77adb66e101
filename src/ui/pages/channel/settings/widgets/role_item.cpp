#include "pages/channel/settings/widgets/role_item.h"

#include "style/style_painter.h"
#include "theme/role_colors.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"
#include "utils/string_utils.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace kivo {

namespace {
constexpr int kRoleItemPadX = 12;
constexpr int kRoleItemPadY = 8;
constexpr int kRoleItemRadius = 4;
constexpr int kTrailingGap = 4;
constexpr int kNameSize = 14;
} // namespace

RoleItem::RoleItem(QString id, QWidget *trailing, QWidget *parent)
    : TapArea([this] { emit tapped(m_id, m_roleName); }, parent), m_id(std::move(id)), m_trailing(trailing) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kRoleItemPadX, kRoleItemPadY, kRoleItemPadX, kRoleItemPadY);
    row->setSpacing(kTrailingGap);
    row->addStretch(1);
    if (m_trailing) {
        m_trailing->setParent(this);
        m_trailing->hide();
        row->addWidget(m_trailing);
    }
}

void RoleItem::setRole(const QString &roleName, const QString &roleColor, const std::optional<QString> &roleColorType) {
    if (roleName == m_roleName && roleColor == m_roleColor && roleColorType == m_roleColorType)
        return;
    m_roleName = roleName;
    m_roleColor = roleColor;
    m_roleColorType = roleColorType;
    updateGeometry();
    update();
}

void RoleItem::setSelectedId(const QString &selectedId) {
    const bool selected = selectedId == m_id;
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QColor RoleItem::currentBackground() const {
    if (m_selected)
        return ThemeHelper::selectedColor();
    if (isHovered())
        return ThemeHelper::hoverColor();
    return {};
}

TextStyle RoleItem::textStyle(const QString &roleColor, const std::optional<QString> &roleColorType) {
    TextStyle style;
    style.pixelSize = kNameSize;
    const QColor text = ThemeHelper::textColor();
    if (roleColor == RoleColors::kDefault) {
        style.color = text;
        return style;
    }
    if (roleColorType == RoleColors::kGradient) {
        TextStyle gradient = StringUtils::createGradientTextStyle(roleColor);
        gradient.pixelSize = kNameSize;
        return gradient;
    }
    style.color = StringUtils::hexToColor(roleColor).value_or(text);
    return style;
}

QSize RoleItem::sizeHint() const {
    const TextStyle style = textStyle(m_roleColor, m_roleColorType);
    const int line = QFontMetrics(style.font()).height();
    int trailing = 0;
    if (m_trailing)
        trailing = m_trailing->sizeHint().width() + kTrailingGap;
    return {2 * kRoleItemPadX + QFontMetrics(style.font()).horizontalAdvance(m_roleName) + trailing,
            line + 2 * kRoleItemPadY};
}

void RoleItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = currentBackground();
    if (background.isValid())
        StylePainter::fillRoundedRect(painter, rect(), kRoleItemRadius, background);
    int right = width() - kRoleItemPadX;
    if (m_trailing && m_trailing->isVisible())
        right = m_trailing->geometry().left() - kTrailingGap;
    const TextStyle style = textStyle(m_roleColor, m_roleColorType);
    const QRectF nameRect(kRoleItemPadX, 0, std::max(0, right - kRoleItemPadX), height());
    const QString shown = ShownText::elided(QFontMetrics(style.font()), m_roleName, Qt::ElideRight, nameRect.width());
    // The gradient box starts at the name's top-left, so the text sits at the top of its own line.
    const int line = QFontMetrics(style.font()).height();
    const QRectF lineRect(nameRect.left(), (height() - line) / 2.0, nameRect.width(), line);
    StylePainter::drawText(painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown, style);
}

void RoleItem::enterEvent(QEnterEvent *event) {
    if (m_trailing)
        m_trailing->show();
    TapArea::enterEvent(event);
}

void RoleItem::leaveEvent(QEvent *event) {
    if (m_trailing)
        m_trailing->hide();
    TapArea::leaveEvent(event);
}

} // namespace kivo

#include "pages/channel/settings/widgets/hoverable_member_item.h"

#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kHoverableMemberItemAvatar = 28;
constexpr int kHoverableMemberItemRadius = 4;
constexpr int kPadX = 8;
constexpr int kPadY = 6;
} // namespace

HoverableMemberItem::HoverableMemberItem(ChannelSonRoleUser member, std::function<void()> onTap, bool isSelected,
                                         QWidget *trailing, ImageLoader *images, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_member(std::move(member)), m_selected(isSelected), m_trailing(trailing) {
    setCursor(Qt::PointingHandCursor);
    // Lists in scroll areas squeeze rows to their minimum otherwise.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    row->setSpacing(8);
    m_avatar = new UserAvatar(m_member.headPortrait, kHoverableMemberItemAvatar, images, this);
    m_avatar->setType(QStringLiteral("person"));
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_avatar);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    m_nickname = new QLabel(this);
    m_code = new QLabel(this);
    for (QLabel *label : {m_nickname, m_code}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(label);
    }
    row->addLayout(text, 1);
    if (m_trailing) {
        m_trailing->setParent(this);
        m_trailing->hide();
        row->addWidget(m_trailing);
    }
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &HoverableMemberItem::applyStyle);
    applyStyle();
}

void HoverableMemberItem::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyStyle();
    update();
}

QColor HoverableMemberItem::currentBackground() const {
    if (m_selected)
        return ThemeHelper::selectedColor();
    if (isHovered())
        return ThemeHelper::hoverColor();
    return {};
}

void HoverableMemberItem::applyStyle() {
    m_nickname->setFont(pixelFont(font(), 14, true));
    QFont code = pixelFont(font(), 12, m_selected);
    m_code->setFont(code);
    if (!m_selected) {
        QFont semi = m_nickname->font();
        semi.setWeight(QFont::DemiBold);
        m_nickname->setFont(semi);
    }
    m_nickname->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::textColor())));
    m_code->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::secondaryTextColor())));
    elide();
}

void HoverableMemberItem::elide() {
    const auto cut = [](QLabel *label, const QString &text) {
        label->setText(
            ShownText::elided(QFontMetrics(label->font()), text, Qt::ElideRight, std::max(0, label->width())));
        label->setToolTip({});
    };
    cut(m_nickname, m_member.nickname);
    cut(m_code, m_member.nicknameCode);
}

void HoverableMemberItem::resizeEvent(QResizeEvent *event) {
    TapArea::resizeEvent(event);
    elide();
}

void HoverableMemberItem::paintEvent(QPaintEvent *) {
    const QColor background = currentBackground();
    if (!background.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), kHoverableMemberItemRadius, background);
}

void HoverableMemberItem::enterEvent(QEnterEvent *event) {
    if (m_trailing)
        m_trailing->show();
    TapArea::enterEvent(event);
    update();
}

void HoverableMemberItem::leaveEvent(QEvent *event) {
    if (m_trailing)
        m_trailing->hide();
    TapArea::leaveEvent(event);
    update();
}

} // namespace kivo

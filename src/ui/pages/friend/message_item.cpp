#include "pages/friend/message_item.h"

#include "controls/close_button.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/date_formatter.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QEnterEvent>
#include <QPainter>

namespace kivo {

namespace {

constexpr int kPadding = 10;
constexpr int kAvatar = 40;
const QString kPrivate = QStringLiteral("private");

QFont messageItemSized(QFont font, int pixels, int weight) {
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

MessageItem::MessageItem(FriendSession session, bool isSelected, IdAction onTap, IdAction onClose, ImageLoader *images,
                         QWidget *parent)
    : TapArea([this, onTap = std::move(onTap)] { onTap(m_session.id); }, parent), m_session(std::move(session)),
      m_selected(isSelected), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("MessageItem"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    m_avatar = new UserAvatar(QString(), kAvatar, images, this);
    m_avatar->move(kPadding, (kHeight - kAvatar) / 2);
    // The picture taps the row: one stop per conversation, the row's.
    m_avatar->setOnTap([this] { tap(); }, false);
    m_close = new CloseButton(
        CloseButton::row(), [this] { m_onClose(m_session.id); }, this);
    m_close->setObjectName(QStringLiteral("messageItemClose"));
    m_close->hide();
    applySession();
}

void MessageItem::applySession() {
    m_avatar->setHeadPortrait(m_session.picture.value_or(QString()));
    m_avatar->setOnline(m_session.online);
    m_avatar->setType(m_session.type == QLatin1String("group") ? QStringLiteral("group") : QStringLiteral("person"));
    update();
}

void MessageItem::setSession(const FriendSession &session) {
    if (session == m_session)
        return;
    m_session = session;
    applySession();
}

void MessageItem::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

bool MessageItem::showsPrivateBadge() const { return m_session.lastTime.isValid() && m_session.type == kPrivate; }

QString MessageItem::trailingText() const {
    if (!m_session.lastTime.isValid())
        return {};
    return showsPrivateBadge() ? QStringLiteral("私信") : DateFormatter::getMessageListTime(m_session.lastTime);
}

void MessageItem::enterEvent(QEnterEvent *event) {
    TapArea::enterEvent(event);
    m_close->show();
    m_close->raise();
}

void MessageItem::leaveEvent(QEvent *event) {
    TapArea::leaveEvent(event);
    m_close->hide();
}

void MessageItem::resizeEvent(QResizeEvent *) {
    m_close->move(width() - kPadding - m_close->width(), (kHeight - m_close->height()) / 2);
}

void MessageItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = m_selected    ? ThemeHelper::selectedColor()
                              : isHovered() ? ThemeHelper::hoverColor()
                                            : QColor(Qt::transparent);
    StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(4, 1, -4, -1), 6, background);

    const int textLeft = kPadding + kAvatar + 10;
    // The close button covers the row's right end while it shows.
    const int right = width() - kPadding - (m_close->isVisible() ? m_close->width() + 6 : 0);
    const int top = (kHeight - kAvatar) / 2;

    int titleRight = right;
    const QString trailing = trailingText();
    if (!trailing.isEmpty()) {
        const QFont small = messageItemSized(font(), 12, showsPrivateBadge() ? QFont::Bold : QFont::Normal);
        const int textWidth = QFontMetrics(small).horizontalAdvance(trailing);
        painter.setFont(small);
        if (showsPrivateBadge()) {
            const QRectF badge(right - textWidth - 8, top + 1, textWidth + 8, 18);
            StylePainter::fillRoundedRect(painter, badge, 4,
                                          ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.15));
            painter.setPen(ThemeHelper::primaryColor());
            painter.drawText(badge, Qt::AlignCenter, trailing);
            titleRight = int(badge.left()) - 6;
        } else {
            painter.setPen(ThemeHelper::secondaryTextColor());
            painter.drawText(QRect(right - textWidth, top, textWidth, 20), Qt::AlignRight | Qt::AlignVCenter, trailing);
            titleRight = right - textWidth - 6;
        }
    }

    const QFont titleFont = messageItemSized(font(), 14, m_selected ? 600 : 400);
    painter.setFont(titleFont);
    painter.setPen(ThemeHelper::textColor());
    const int titleWidth = qMax(0, titleRight - textLeft);
    painter.drawText(QRect(textLeft, top, titleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetrics(titleFont), m_session.title, Qt::ElideRight, titleWidth));

    const QFont lastFont = messageItemSized(font(), 12, QFont::Normal);
    painter.setFont(lastFont);
    painter.setPen(ThemeHelper::secondaryTextColor());
    const int lastWidth = qMax(0, right - textLeft);
    painter.drawText(QRect(textLeft, top + 22, lastWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(QFontMetrics(lastFont), m_session.lastMessage.value_or(QString()),
                                       Qt::ElideRight, lastWidth));
}

} // namespace kivo

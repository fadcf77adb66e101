#include "pages/friend/widgets/friend_row.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QFontMetrics>
#include <QPainter>

namespace kivo {

namespace {
constexpr int kFriendRowPadding = 12;
constexpr int kFriendRowGap = 10;
} // namespace

FriendRow::FriendRow(ImageLoader *images, std::function<void()> onTap, QWidget *parent)
    : TapArea(std::move(onTap), parent), m_avatar(new UserAvatar(QString(), kAvatarSize, images, this)) {
    setObjectName(QStringLiteral("friendRow"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    m_avatar->move(kFriendRowPadding, (kHeight - kAvatarSize) / 2);
    // Taps on the avatar count as taps on the row.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FriendRow::setPerson(const QString &name, const QString &subtitle, const QString &picture,
                          std::optional<bool> online) {
    if (m_avatar->headPortrait() != picture)
        m_avatar->setHeadPortrait(picture);
    m_avatar->setOnline(online);
    if (name == m_name && subtitle == m_subtitle)
        return;
    m_name = name;
    m_subtitle = subtitle;
    update();
}

void FriendRow::setTrailing(QWidget *trailing) {
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing) {
        m_trailing->setParent(this);
        m_trailing->show();
    }
    placeTrailing();
}

void FriendRow::placeTrailing() {
    if (!m_trailing)
        return;
    const QSize size = m_trailing->sizeHint().boundedTo(QSize(width() / 2, kHeight));
    m_trailing->setGeometry(width() - kFriendRowPadding - size.width(), (kHeight - size.height()) / 2, size.width(),
                            size.height());
}

void FriendRow::resizeEvent(QResizeEvent *event) {
    TapArea::resizeEvent(event);
    placeTrailing();
}

void FriendRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        StylePainter::fillRoundedRect(painter, rect(), 6, ThemeHelper::hoverColor());
    const int left = kFriendRowPadding + kAvatarSize + kFriendRowGap;
    const int right = m_trailing ? m_trailing->x() - kFriendRowGap : width() - kFriendRowPadding;
    const int textWidth = qMax(0, right - left);
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    QFont subFont = font();
    subFont.setPixelSize(12);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics subMetrics(subFont);
    const bool twoLines = !m_subtitle.isEmpty();
    const int block = nameMetrics.height() + (twoLines ? 2 + subMetrics.height() : 0);
    const int top = (height() - block) / 2;
    painter.setFont(nameFont);
    painter.setPen(ThemeHelper::textColor());
    painter.drawText(QRect(left, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     ShownText::elided(nameMetrics, m_name, Qt::ElideRight, textWidth));
    if (twoLines) {
        painter.setFont(subFont);
        painter.setPen(ThemeHelper::secondaryTextColor());
        painter.drawText(QRect(left, top + nameMetrics.height() + 2, textWidth, subMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         ShownText::elided(subMetrics, m_subtitle, Qt::ElideRight, textWidth));
    }
}

} // namespace kivo

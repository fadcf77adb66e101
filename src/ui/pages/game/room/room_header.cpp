#include "pages/game/room/room_header.h"

#include "controls/hover_button.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kivo {

namespace {

struct IconLabel {
    QWidget *row;
    QLabel *icon;
    QLabel *label;
};

IconLabel iconLabel(const QString &text) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *icon = new QLabel(row);
    icon->setFixedSize(16, 16);
    layout->addWidget(icon);
    QLabel *label = nullptr;
    if (!text.isNull()) {
        label = new QLabel(text, row);
        label->setTextFormat(Qt::PlainText);
        label->setFont(pixelFont(row->font(), 13, false));
        layout->addWidget(label);
    }
    return {row, icon, label};
}

void paintIcon(QLabel *label, const QString &name, const QColor &color = {}) {
    label->setPixmap(
        IconFont::pixmap(name, 16, color.isValid() ? color : ThemeHelper::iconColor(), label->devicePixelRatioF()));
    label->setProperty("iconName", name);
}

} // namespace

RoomHeader::RoomHeader(Callbacks callbacks, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("roomHeader"));
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 1);
    row->setSpacing(12);

    IconLabel home = iconLabel(QString());
    paintIcon(home.icon, QStringLiteral("home"));
    m_home = new HoverButton(callbacks.home, home.row, this);
    m_home->setObjectName(QStringLiteral("homeButton"));
    new CustomTooltip(QStringLiteral("返回联机首页"), m_home, false, QPoint(0, 16));
    row->addWidget(m_home);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setObjectName(QStringLiteral("roomName"));
    m_name->setFont(pixelFont(font(), 16, true));
    row->addWidget(m_name);
    row->addStretch(1);
    m_countIcon = new QLabel(this);
    m_countIcon->setFixedSize(16, 16);
    paintIcon(m_countIcon, QStringLiteral("person"));
    row->addWidget(m_countIcon);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("memberCount"));
    m_count->setFont(pixelFont(font(), 14, false));
    row->addWidget(m_count);
    row->addStretch(1);

    auto button = [this, row](std::function<void()> tap, const QString &icon, const QString &text, const QString &tip,
                              QLabel **iconOut, QLabel **labelOut, CustomTooltip **tipOut) {
        IconLabel content = iconLabel(text);
        paintIcon(content.icon, icon);
        auto *hover = new HoverButton(std::move(tap), content.row, this);
        auto *tooltip = new CustomTooltip(tip, hover, false, QPoint(0, 16));
        row->addWidget(hover);
        if (iconOut)
            *iconOut = content.icon;
        if (labelOut)
            *labelOut = content.label;
        if (tipOut)
            *tipOut = tooltip;
        return hover;
    };
    row->setSpacing(16);
    m_view = button(callbacks.toggleView, QStringLiteral("view_list"), QStringLiteral("列表视图"),
                    QStringLiteral("切换到列表视图"), &m_viewIcon, &m_viewLabel, &m_viewTip);
    m_view->setObjectName(QStringLiteral("viewToggle"));
    m_door = button(callbacks.toggleDoor, QStringLiteral("lock_open"), QStringLiteral("房门已开"),
                    QStringLiteral("点击关闭房门"), &m_doorIcon, &m_doorLabel, &m_doorTip);
    m_door->setObjectName(QStringLiteral("doorButton"));
    m_door->hide();
    if (callbacks.share) {
        m_share = button(callbacks.share, QStringLiteral("share"), QStringLiteral("分享此房间"),
                         QStringLiteral("分享此房间"), nullptr, nullptr, nullptr);
        m_share->setObjectName(QStringLiteral("shareButton"));
    }
    m_exit = button(callbacks.exit, QStringLiteral("logout"), QStringLiteral("退出房间"), QStringLiteral("离开此房间"),
                    nullptr, nullptr, nullptr);
    m_exit->setObjectName(QStringLiteral("exitButton"));
    setRoom(std::nullopt);
}

void RoomHeader::setRoom(const std::optional<GameRoomInfo> &room) {
    m_room = room;
    m_name->setText(room ? room->gameRoomName.value_or(QString()) : QString());
    showCount();
    applyDoor();
}

void RoomHeader::setMemberCount(qsizetype members) {
    m_members = members;
    showCount();
}

void RoomHeader::showCount() {
    // The listed members once they are known, so the count never disagrees with the list below it.
    const qsizetype members = m_members.value_or(m_room ? m_room->joinUserTotal : 0);
    m_count->setText(QStringLiteral("%1 / %2").arg(members).arg(m_room ? m_room->maxHeadcount : 0));
}

void RoomHeader::setCardView(bool cardView) {
    m_cardView = cardView;
    paintIcon(m_viewIcon, cardView ? QStringLiteral("view_list") : QStringLiteral("grid_view"));
    m_viewLabel->setText(cardView ? QStringLiteral("列表视图") : QStringLiteral("卡片视图"));
    m_viewTip->setMessage(cardView ? QStringLiteral("切换到列表视图") : QStringLiteral("切换到卡片视图"));
}

void RoomHeader::setOwner(bool owner) { m_door->setVisible(owner); }

void RoomHeader::applyDoor() {
    const bool open = !m_room || m_room->isAllowJoin.value_or(true);
    if (open)
        paintIcon(m_doorIcon, QStringLiteral("lock_open"), tokens::room().open);
    else
        paintIcon(m_doorIcon, QStringLiteral("lock"), ThemeHelper::errorColor());
    m_doorLabel->setText(open ? QStringLiteral("房门已开") : QStringLiteral("房门已关"));
    m_doorTip->setMessage(open ? QStringLiteral("点击关闭房门") : QStringLiteral("点击开启房门"));
}

void RoomHeader::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Glyphs are pixmaps in the theme's colours: redraw them when the theme changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        for (QLabel *label : findChildren<QLabel *>())
            if (label->property("iconName").isValid() && label != m_doorIcon)
                paintIcon(label, label->property("iconName").toString());
        if (m_doorIcon)
            applyDoor();
    }
}

void RoomHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
}

} // namespace kivo

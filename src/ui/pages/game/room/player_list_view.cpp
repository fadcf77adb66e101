#include "pages/game/room/player_list_view.h"

#include "controls/copy_label.h"
#include "controls/tap_area.h"
#include "pages/game/room/latency_indicator.h"
#include "pages/game/room/player_avatar.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kRowHeight = 56;

// The five columns every row shares.
QHBoxLayout *columns(QWidget *row, QWidget *avatar, QWidget *name, QWidget *ip, QWidget *latency, QWidget *actions) {
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    avatar->setFixedWidth(PlayerListView::kAvatarColumn);
    layout->addWidget(avatar);
    layout->addWidget(name, 2);
    layout->addWidget(ip, 2);
    latency->setFixedWidth(PlayerListView::kLatencyColumn);
    layout->addWidget(latency);
    actions->setFixedWidth(PlayerListView::kActionsColumn);
    layout->addWidget(actions);
    return layout;
}

QWidget *box(QWidget *parent, QLayout *content) {
    auto *widget = new QWidget(parent);
    widget->setLayout(content);
    content->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// A row that highlights under the pointer; clicks on it do nothing.
class PlayerHoverRow : public TapArea {
public:
    explicit PlayerHoverRow(QWidget *parent, std::function<void()> onTap = {}) : TapArea(std::move(onTap), parent) {
        setFixedHeight(kRowHeight);
    }
    bool owner = false;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (isHovered())
            painter.fillRect(rect(), ThemeHelper::hoverColor());
        painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
        if (owner)
            painter.fillRect(QRect(0, 0, 3, height()), tokens::room().king);
    }
};

} // namespace

class PlayerListView::Row : public PlayerHoverRow {
public:
    Row(const GameRoomUser &member, const PlayerViewContext &context, QWidget *parent) : PlayerHoverRow(parent) {
        setObjectName(QStringLiteral("playerRow"));
        parts = player_parts::make(member, context, this, kLatencyPopupOffset, 20, 200);
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(4);
        nameRow->addWidget(parts.nickname);
        nameRow->addWidget(parts.ownerMark);
        nameRow->addStretch(1);
        parts.ip->setFont(pixelFont(font(), 13, false));
        auto *ipRow = new QHBoxLayout;
        ipRow->addWidget(parts.ip);
        ipRow->addStretch(1);
        auto *latencyRow = new QHBoxLayout;
        latencyRow->addStretch(1);
        latencyRow->addWidget(parts.latency);
        latencyRow->addStretch(1);
        auto *actionRow = new QHBoxLayout;
        actionRow->setSpacing(8);
        actionRow->addStretch(1);
        actionRow->addWidget(parts.transfer);
        actionRow->addWidget(parts.kick);
        columns(this, parts.avatar, box(this, nameRow), box(this, ipRow), box(this, latencyRow), box(this, actionRow));
        apply(member);
    }

    void apply(const GameRoomUser &member) {
        const bool isOwner = player_parts::isOwner(member);
        parts.nickname->setFont(pixelFont(font(), 14, isOwner));
        if (owner != isOwner) {
            owner = isOwner;
            update();
        }
    }

    PlayerParts parts;
};

PlayerListView::PlayerListView(PlayerViewContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("PlayerListView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new PlayerHoverRow(this);
    header->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->setFixedHeight(40);
    auto title = [header](const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto *label = new QLabel(text, header);
        label->setFont(pixelFont(header->font(), 13, true));
        label->setAlignment(align);
        return label;
    };
    columns(header, new QWidget(header), title(QStringLiteral("玩家名称")), title(QStringLiteral("IP地址")),
            title(QStringLiteral("延迟"), Qt::AlignCenter), new QWidget(header));
    column->addWidget(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    auto onInvite = m_context.onInvite;
    auto *invite = new PlayerHoverRow(m_body, [onInvite] {
        if (onInvite)
            onInvite();
    });
    invite->setObjectName(QStringLiteral("inviteItem"));
    invite->setCursor(Qt::PointingHandCursor);
    auto *inviteRow = new QHBoxLayout(invite);
    inviteRow->setContentsMargins(16, 0, 16, 0);
    inviteRow->setSpacing(12);
    auto *glyph = player_parts::inviteGlyph(invite, 28);
    inviteRow->addWidget(glyph);
    auto *label = new QLabel(QStringLiteral("邀请好友"), invite);
    label->setFont(pixelFont(font(), 14, true));
    AppStyle::setTextRole(label, AppStyle::TextRole::primary);
    inviteRow->addWidget(label);
    inviteRow->addStretch(1);
    new CustomTooltip(QStringLiteral("点击邀请好友一起游戏"), invite, false, QPoint(0, 16));
    m_invite = invite;
    m_list->addWidget(m_invite);
    m_list->addStretch(1);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
}

void PlayerListView::setUsers(const QList<GameRoomUser> &users) {
    m_users = users;
    const PlayerViewContext &context = m_context;
    QWidget *body = m_body;
    const auto changes = m_rows.sync(
        users, [](const GameRoomUser &member) { return member.userId; },
        [&context, body](const GameRoomUser &member) { return new Row(member, context, body); },
        [&context](Row *row, const GameRoomUser &member) {
            player_parts::update(row->parts, member, context);
            row->apply(member);
        });
    for (Row *row : changes.removed) {
        m_list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    if (!changes.added.isEmpty() || changes.moved) {
        const QList<Row *> &rows = m_rows.rows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            m_list->removeWidget(rows[i]);
            m_list->insertWidget(int(i), rows[i]);
            rows[i]->show();
        }
    }
}

void PlayerListView::refresh() { setUsers(m_users); }

QList<QWidget *> PlayerListView::items() const {
    QList<QWidget *> out;
    for (Row *row : m_rows.rows())
        out.append(row);
    out.append(m_invite);
    return out;
}

const PlayerParts *PlayerListView::partsOf(const QString &userId) const {
    const qsizetype at = m_rows.keys().indexOf(userId);
    return at < 0 ? nullptr : &m_rows.rows()[at]->parts;
}

} // namespace kivo

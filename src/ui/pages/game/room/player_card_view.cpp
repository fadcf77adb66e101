#include "pages/game/room/player_card_view.h"

#include "controls/copy_label.h"
#include "controls/tap_area.h"
#include "pages/game/room/latency_indicator.h"
#include "pages/game/room/player_avatar.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace kivo {

namespace {

constexpr qreal kPlayerCardViewRadius = 10;

// The card that opens the invitation dialog.
class InviteCard : public TapArea {
public:
    InviteCard(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("inviteItem"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(10);
        row->addStretch(1);
        row->addWidget(player_parts::inviteGlyph(this, 28));
        auto *label = new QLabel(QStringLiteral("邀请好友"), this);
        label->setFont(pixelFont(font(), 14, true));
        AppStyle::setTextRole(label, AppStyle::TextRole::primary);
        row->addWidget(label);
        row->addStretch(1);
        new CustomTooltip(QStringLiteral("点击邀请好友一起游戏"), this, false, QPoint(0, 16));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPlayerCardViewRadius,
                                      ThemeHelper::withOpacity(primary, isHovered() ? 0.1 : 0.04),
                                      ThemeHelper::withOpacity(primary, 0.3));
    }
};

} // namespace

// One member: avatar, name with the owner mark and the address, latency with the owner actions.
class PlayerCardView::Card : public QWidget {
public:
    Card(const GameRoomUser &member, const PlayerViewContext &context, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("playerCard"));
        parts = player_parts::make(member, context, this, kLatencyPopupOffset, 16, 110);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        row->addWidget(parts.avatar);
        auto *middle = new QVBoxLayout;
        middle->setSpacing(4);
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(4);
        nameRow->addWidget(parts.nickname);
        nameRow->addWidget(parts.ownerMark);
        nameRow->addStretch(1);
        middle->addLayout(nameRow);
        auto *ipRow = new QHBoxLayout;
        ipRow->setSpacing(0);
        auto *prefix = new QLabel(QStringLiteral("IP: "), this);
        prefix->setFont(pixelFont(font(), 12, false));
        AppStyle::setTextRole(prefix, AppStyle::TextRole::secondary);
        parts.ip->setFont(pixelFont(font(), 12, false));
        AppStyle::setTextRole(parts.ip, AppStyle::TextRole::secondary);
        ipRow->addWidget(prefix);
        ipRow->addWidget(parts.ip);
        ipRow->addStretch(1);
        middle->addLayout(ipRow);
        row->addLayout(middle, 1);
        auto *right = new QVBoxLayout;
        right->setSpacing(4);
        right->addStretch(1);
        right->addWidget(parts.latency, 0, Qt::AlignHCenter);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        actions->addWidget(parts.transfer);
        actions->addWidget(parts.kick);
        right->addLayout(actions);
        right->addStretch(1);
        row->addLayout(right);
        setOwner(player_parts::isOwner(member));
    }

    void setOwner(bool owner) {
        if (m_owner != owner) {
            m_owner = owner;
            update();
        }
    }

    PlayerParts parts;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal pen = m_owner ? 2 : 1;
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2),
                                      kPlayerCardViewRadius, ThemeHelper::cardColor(), QColor());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_owner ? tokens::room().king : ThemeHelper::dividerColor(), pen));
        painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), kPlayerCardViewRadius,
                                kPlayerCardViewRadius);
    }

private:
    bool m_owner = false;
};

PlayerCardView::PlayerCardView(PlayerViewContext context, QWidget *parent)
    : QScrollArea(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("PlayerCardView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_grid = new QWidget;
    m_grid->setAutoFillBackground(false);
    auto onInvite = m_context.onInvite;
    m_invite = new InviteCard(
        [onInvite] {
            if (onInvite)
                onInvite();
        },
        m_grid);
    setWidget(m_grid);
    relayout();
}

int PlayerCardView::columnsFor(int width) { return qMax(1, width / (kCardWidth + kGap)); }

void PlayerCardView::setUsers(const QList<GameRoomUser> &users) {
    m_users = users;
    const PlayerViewContext &context = m_context;
    QWidget *grid = m_grid;
    const auto changes = m_cards.sync(
        users, [](const GameRoomUser &member) { return member.userId; },
        [&context, grid](const GameRoomUser &member) {
            auto *card = new Card(member, context, grid);
            card->show();
            return card;
        },
        [&context](Card *card, const GameRoomUser &member) {
            player_parts::update(card->parts, member, context);
            card->setOwner(player_parts::isOwner(member));
        });
    for (Card *card : changes.removed) {
        card->hide();
        card->deleteLater();
    }
    relayout();
}

void PlayerCardView::refresh() { setUsers(m_users); }

QList<QWidget *> PlayerCardView::items() const {
    QList<QWidget *> out;
    for (Card *card : m_cards.rows())
        out.append(card);
    out.append(m_invite);
    return out;
}

const PlayerParts *PlayerCardView::partsOf(const QString &userId) const {
    const qsizetype at = m_cards.keys().indexOf(userId);
    return at < 0 ? nullptr : &m_cards.rows()[at]->parts;
}

void PlayerCardView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void PlayerCardView::relayout() {
    const int available = viewport()->width();
    const int columns = columnsFor(available);
    const QList<QWidget *> all = items();
    const int height = qCeil(kCardHeight);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const int column = int(i % columns);
        const int line = int(i / columns);
        all[i]->setGeometry(column * (kCardWidth + kGap), line * (height + kGap), kCardWidth, height);
    }
    const qsizetype lines = (all.size() + columns - 1) / columns;
    m_grid->resize(qMax(available, kCardWidth), int(lines * height + (lines - 1) * kGap));
}

} // namespace kivo

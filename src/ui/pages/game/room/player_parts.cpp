#include "pages/game/room/player_parts.h"

#include "controls/copy_label.h"
#include "controls/icon_button.h"
#include "pages/game/room/latency_indicator.h"
#include "pages/game/room/player_avatar.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"
#include "views/icon_glyph.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace kivo::player_parts {

namespace {} // namespace

PlayerParts make(const GameRoomUser &member, const PlayerViewContext &context, QWidget *parent, QPoint popupOffset,
                 int actionSize, int nameWidth) {
    PlayerParts parts;
    parts.avatar = new PlayerAvatar(member, context.images, context.profiles, parent);
    parts.nickname = new QLabel(parent);
    parts.nickname->setTextFormat(Qt::PlainText);
    parts.nickname->setObjectName(QStringLiteral("playerName"));
    parts.nickname->setMaximumWidth(nameWidth);
    parts.nickname->setFont(pixelFont(parts.nickname->font(), 14, true));
    auto *mark = new IconGlyph(
        QStringLiteral("military_tech"), 16, [] { return tokens::room().king; }, parent);
    mark->setObjectName(QStringLiteral("ownerMark"));
    new CustomTooltip(QStringLiteral("房主"), mark, false, QPoint(0, 12));
    parts.ownerMark = mark;
    parts.ip = new CopyLabel(QString(), QStringLiteral("IP地址已复制到剪贴板"), *context.toasts, parent);
    parts.ip->setObjectName(QStringLiteral("playerIp"));
    parts.latency = new LatencyIndicator(popupOffset, parent);

    const QString userId = member.userId;
    auto transfer = context.onTransferOwnership;
    parts.transfer = new IconButton(
        QStringLiteral("swap_horiz"), IconButton::bare(actionSize, [] { return tokens::room().king; }),
        [transfer, userId] {
            if (transfer)
                transfer(userId);
        },
        parent);
    parts.transfer->setObjectName(QStringLiteral("transferButton"));
    new CustomTooltip(QStringLiteral("转让房主"), parts.transfer, false, QPoint(0, 12));
    auto kick = context.onKickPlayer;
    parts.kick = new IconButton(
        QStringLiteral("person_remove"), IconButton::bare(actionSize, [] { return tokens::room().latency.poor; }),
        [kick, userId] {
            if (kick)
                kick(userId);
        },
        parent);
    parts.kick->setObjectName(QStringLiteral("kickButton"));
    new CustomTooltip(QStringLiteral("踢出玩家"), parts.kick, false, QPoint(0, 12));
    update(parts, member, context);
    return parts;
}

void update(PlayerParts &parts, const GameRoomUser &member, const PlayerViewContext &context) {
    const bool owner = isOwner(member);
    parts.avatar->setMember(member);
    // Elided in the bold face, the widest the views use.
    const QFontMetrics metrics(parts.nickname->font());
    parts.nickname->setText(
        ShownText::elided(metrics, member.nickname, Qt::ElideRight, parts.nickname->maximumWidth()));
    parts.nickname->setToolTip(plainToolTip(member.nickname));
    parts.ownerMark->setVisible(owner);
    parts.ip->setText(member.virtualIp);
    parts.latency->setMember(member.latency, member.isDirectMode, owner);
    const bool actions = !owner && context.canShowPlayerActions && context.canShowPlayerActions(member);
    parts.transfer->setVisible(actions);
    parts.kick->setVisible(actions);
}

QWidget *inviteGlyph(QWidget *parent, int size) {
    auto *glyph = new IconGlyph(
        QStringLiteral("person_add"), size, [] { return ThemeHelper::primaryColor(); }, parent);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    return glyph;
}

} // namespace kivo::player_parts

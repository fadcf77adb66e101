#include "pages/game/room/invite_friend_dialog.h"

#include "api/channel/channel_son_record_api.h"
#include "api/friend/friend_record_api.h"
#include "api/friend/friend_relation_api.h"
#include "controls/close_button.h"
#include "pages/channel/widgets/server_tree_view.h"
#include "pages/friend/widgets/friend_list.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

namespace kivo {

namespace {

constexpr QSize kSize(480, 520);
const QString kMessageType = QStringLiteral("game_invite");

QJsonValue orNull(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// One JSON value as compact text; an array around it keeps scalars serialisable.
QString jsonText(const QJsonValue &value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

InviteFriendDialog::InviteFriendDialog(QWidget *context, Services services, GameRoomInfo room, GameRoomUser owner)
    : OverlayDialog(context), m_services(services), m_room(std::move(room)), m_owner(std::move(owner)) {
    setObjectName(QStringLiteral("inviteFriendDialog"));
    panel()->setFixedSize(kSize);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("联机邀请"), panel());
    title->setFont(pixelFont(title->font(), 18, true));
    titleRow->addWidget(title, 1);
    titleRow->addWidget(new CloseButton(
        CloseButton::dialog(), [this] { close(); }, panel()));
    column->addLayout(titleRow);

    m_tabs = new QTabBar(panel());
    m_tabs->setObjectName(QStringLiteral("inviteFriendTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setCursor(Qt::PointingHandCursor);
    m_tabs->addTab(QStringLiteral("从好友中邀请"));
    m_tabs->addTab(QStringLiteral("从服务器中邀请"));
    column->addWidget(m_tabs, 0, Qt::AlignLeft);

    m_pages = new QStackedWidget(panel());
    m_friends = new FriendList(FriendRelationApi(m_services.api), &m_services.images, m_pages);
    connect(m_friends, &FriendList::inviteRequested, this, &InviteFriendDialog::inviteFriend);
    m_pages->addWidget(m_friends);
    m_servers = new ServerTreeView(
        m_services.channels, m_services.api, m_services.images,
        [this](ChannelSon channel) { return inviteChannel(std::move(channel)); }, m_pages);
    m_pages->addWidget(m_servers);
    column->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &InviteFriendDialog::applyTheme);
    applyTheme();
}

QString InviteFriendDialog::inviteContent(const GameRoomInfo &room, const GameRoomUser &owner) {
    // Written by hand: the receivers read the keys in this order, which QJsonObject would sort.
    const std::pair<QString, QJsonValue> fields[] = {
        {QStringLiteral("gameRoomId"), room.id},
        {QStringLiteral("gameRoomName"), orNull(room.gameRoomName)},
        {QStringLiteral("maxHeadcount"), room.maxHeadcount},
        {QStringLiteral("roomNo"), orNull(room.roomNo)},
        {QStringLiteral("roomShareCode"), room.roomShareCode},
        {QStringLiteral("gameId"), room.gameId},
        {QStringLiteral("gameName"), orNull(room.gameName)},
        {QStringLiteral("gameIcon"), orNull(room.gameIcon)},
        {QStringLiteral("nodeName"), orNull(room.nodeName)},
        {QStringLiteral("joinUserTotal"), room.joinUserTotal},
        {QStringLiteral("userId"), owner.userId},
        {QStringLiteral("nickname"), owner.nickname},
        {QStringLiteral("nicknameCode"), owner.nicknameCode},
        {QStringLiteral("headPortrait"), owner.headPortrait},
    };
    QStringList members;
    for (const auto &[key, value] : fields)
        members.append(jsonText(key) + QLatin1Char(':') + jsonText(value));
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

void InviteFriendDialog::inviteFriend(const FriendInfo &info) {
    m_invitingFriends.insert(info.sessionId);
    syncState(Target::friendChat);
    m_tasks.start(send(this, &m_services.api, Target::friendChat, info.sessionId, inviteContent(m_room, m_owner)));
}

QCoro::Task<void> InviteFriendDialog::inviteChannel(ChannelSon channel) {
    m_invitingChannels.insert(channel.id);
    syncState(Target::channel);
    return send(this, &m_services.api, Target::channel, channel.id, inviteContent(m_room, m_owner));
}

QCoro::Task<void> InviteFriendDialog::send(InviteFriendDialog *self, ApiService *api, Target target, QString id,
                                           QString content) {
    bool sent = false;
    try {
        if (target == Target::friendChat) {
            FriendRecordApi records(*api);
            auto call = records.sendMessage(content, id, kMessageType);
            co_await self->m_tasks.guard(std::move(call));
        } else {
            ChannelSonRecordApi records(*api);
            auto call = records.sendMessage(id, content, kMessageType);
            co_await self->m_tasks.guard(std::move(call));
        }
        sent = true;
    } catch (const std::exception &) {
        // The request's own toast is the only report; the entry can be invited again at once.
    }
    if (self->isClosing())
        co_return;
    if (sent)
        self->invitedOf(target).insert(id);
    self->invitingOf(target).remove(id);
    self->syncState(target);
}

void InviteFriendDialog::syncState(Target target) {
    if (target == Target::friendChat)
        m_friends->setInvitationState(m_invitedFriends, m_invitingFriends);
    else
        m_servers->setInviteState(m_invitedChannels, m_invitingChannels);
}

void InviteFriendDialog::applyTheme() {
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 14px; padding: 8px 12px; margin-right: 8px;"
                                         " background: transparent; border: none; color: %1; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                              .arg(cssColor(ThemeHelper::textColor()), cssColor(ThemeHelper::primaryColor())));
}

QRect InviteFriendDialog::panelGeometry(const QSize &) const { return OverlayDialog::panelGeometry(kSize); }

} // namespace kivo

#include "pages/game/room/room_detail_page.h"
#include "theme/tokens/status_colors.h"

#include "dialogs/confirm_dialog.h"
#include "navigation/navigator.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_list_view.h"
#include "pages/game/room/room_header.h"
#include "pages/game/room/room_info_panel.h"
#include "pages/game/rooms/edit_room_dialog.h"
#include "services/api_exception.h"
#include "services/game/game_room_chat_service.h"
#include "services/game/game_room_members.h"
#include "services/game/game_room_preference_service.h"
#include "services/user/user_service.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"
#include "views/load_error_line.h"
#include "views/load_error_view.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kHotGames = QStringLiteral("/games/hot-game");
const QString kHallChange = QStringLiteral("game_hall_change");
const QString kRoomChat = QStringLiteral("game_room_chat");
const QString kLatency = QStringLiteral("game_king_latency");
const QString kJoin = QStringLiteral("game_user_join_room");
const QString kExit = QStringLiteral("game_user_exit_room");
const QString kTransfer = QStringLiteral("game_king_transfer");

QVariantMap hotGamesExtra() { return {{QStringLiteral("className"), QStringLiteral("热门游戏")}}; }

// The confirm dialogs' actions: the page may be gone by the time the member confirms.
QCoro::Task<void> runLeave(QPointer<RoomDetailPage> page) {
    if (page)
        co_await page->leave();
}

QCoro::Task<void> runKick(QPointer<RoomDetailPage> page, QString userId) {
    if (page)
        co_await page->kickPlayer(userId);
}

QCoro::Task<void> runTransfer(QPointer<RoomDetailPage> page, QString userId) {
    if (page)
        co_await page->transferOwnership(userId);
}

QCoro::Task<void> runSend(GameRoomChatService sender, Toaster *toasts, QString roomId, QJsonArray ops,
                          GameRoomChatService::Created onCreated, GameRoomChatService::Updated onUpdated) {
    try {
        co_await sender.sendMessage(roomId, ops, onCreated, onUpdated);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("发送消息失败: ") + errorText(e);
        toasts->showError(QStringLiteral("发送消息失败"));
    }
}

} // namespace

RoomDetailPage::RoomDetailPage(QString roomId, Services services, Actions actions, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_actions(std::move(actions)), m_state(std::move(roomId)),
      m_backdrop(m_services.images) {
    setObjectName(QStringLiteral("RoomDetailPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QPointer self(this);
    RoomHeader::Callbacks header;
    header.home = [self] {
        if (self)
            self->goHome();
    };
    header.toggleView = [self] {
        if (self)
            self->m_tasks.start(self->saveViewMode(!self->m_state.isCardView()));
    };
    header.toggleDoor = [self] {
        if (self)
            self->m_tasks.start(self->toggleAllowJoin());
    };
    if (m_actions.share)
        header.share = [self] {
            if (self && self->m_state.roomInfo())
                self->m_actions.share(*self->m_state.roomInfo());
        };
    header.exit = [self] {
        if (self)
            self->confirmLeave();
    };
    m_header = new RoomHeader(header, this);
    column->addWidget(m_header);
    m_usersFailure = new LoadErrorLine(
        QStringLiteral("房间成员加载失败"), [this] { m_tasks.start(loadUsers()); }, this);
    m_usersFailure->setObjectName(QStringLiteral("roomUsersFailure"));
    m_usersFailure->hide();
    column->addWidget(m_usersFailure);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_gameStack = new QStackedWidget(this);
    auto *spinnerBox = new QWidget(m_gameStack);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new BusySpinner(32, 3, std::nullopt, spinnerBox), 0, Qt::AlignCenter);
    m_gameStack->addWidget(spinnerBox);
    buildGameArea(m_gameStack);
    m_gameStack->addWidget(m_gameArea);
    m_roomFailure = new LoadErrorView(
        QStringLiteral("房间信息加载失败"), [this] { m_tasks.start(loadRoomInfo(m_services.rooms)); }, m_gameStack);
    m_roomFailure->setObjectName(QStringLiteral("roomInfoFailure"));
    m_gameStack->addWidget(m_roomFailure);
    row->addWidget(m_gameStack, 7);

    RoomInfoPanel::Callbacks info;
    info.edit = [self] {
        if (!self || !self->m_state.roomInfo())
            return;
        if (self->m_services.editRoom)
            self->m_services.editRoom(self, *self->m_state.roomInfo());
        else
            self->m_tasks.start(EditRoomDialog::show(self, self->m_services.rooms, &self->m_services.toasts,
                                                     *self->m_state.roomInfo()));
    };
    if (m_actions.gamePathSettings)
        info.pathSettings = [self] {
            if (self && self->m_state.roomInfo())
                self->m_actions.gamePathSettings(*self->m_state.roomInfo(), self);
        };
    if (m_actions.launchGame)
        info.launch = [self] {
            if (self && self->m_state.roomInfo())
                self->m_actions.launchGame(*self->m_state.roomInfo(), self);
        };
    info.openLink =
        m_services.openLink ? m_services.openLink : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_info = new RoomInfoPanel(info, &m_services.images, m_services.toasts, this);
    row->addWidget(m_info);
    column->addLayout(row, 1);

    // Start: each load stores its own result whenever it lands.
    m_tasks.start(loadUsers());
    m_tasks.start(loadRoomInfo(m_services.rooms));
    registerPushes();
    checkCurrentUserKing();
    m_state.setCardView(m_services.viewMode.loadViewMode());
    applyViewMode();
    m_tasks.start(loadMessages());
}

RoomDetailPage::~RoomDetailPage() {
    for (qsizetype i = 0; i < m_handles.size(); ++i)
        m_services.webSocket.removeListener(kPushTypes[i], m_handles[i]);
}

void RoomDetailPage::buildGameArea(QWidget *parent) {
    QPointer self(this);
    RoomGameArea::Options options;
    options.players.onTransferOwnership = [self](const QString &userId) {
        if (self)
            self->confirmTransfer(userId);
    };
    options.players.onKickPlayer = [self](const QString &userId) {
        if (self)
            self->confirmKick(userId);
    };
    options.players.canShowPlayerActions = [self](const GameRoomUser &member) {
        return self && self->canShowPlayerActions(member);
    };
    options.players.onInvite = [self] {
        if (self)
            self->invite();
    };
    options.players.images = &m_services.images;
    options.players.toasts = &m_services.toasts;
    options.players.profiles = m_services.profiles;
    options.toggleChat = [self] {
        if (self)
            self->toggleChat();
    };
    options.loadMore = [self] {
        if (self)
            self->loadMoreMessages();
    };
    options.retryChat = [self] {
        if (self)
            self->retryChat();
    };
    options.send = [self](const QJsonArray &operations) {
        if (self)
            self->sendMessage(operations);
    };
    options.isOwnPending = [self](const ChatMessage &message) { return self && self->m_state.isOwnPending(message); };
    options.inviteCard = m_services.inviteCard;
    options.preferences = &m_services.preferences;
    options.images = &m_services.images;
    options.draftKey = m_state.roomId();
    m_gameArea = new RoomGameArea(std::move(options), parent);
}

void RoomDetailPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_gameArea->relayout();
    m_backdrop.resize(size());
}

void RoomDetailPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    m_backdrop.paint(painter, rect());
}

// ---- loads

QCoro::Task<void> RoomDetailPage::loadUsers() {
    try {
        auto request = m_services.members.getGameRoomUsers(m_state.roomId());
        QList<GameRoomUser> users = co_await m_tasks.guard(std::move(request));
        m_usersFailure->hide();
        setUsers(std::move(users));
        checkCurrentUserKing();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载房间用户列表失败: ") + errorText(e);
        m_usersFailure->show();
    }
}

QCoro::Task<void> RoomDetailPage::loadRoomInfo(GameRoomsApi rooms) {
    const quint64 ticket = m_roomLoads.next();
    if (!m_state.roomInfo()) {
        m_gameStack->setCurrentIndex(0);
        m_info->setRoom(std::nullopt);
    }
    try {
        auto request = rooms.getRoomInfo(m_state.roomId());
        GameRoomInfo room = co_await m_tasks.guard(std::move(request));
        if (!m_roomLoads.isCurrent(ticket))
            co_return;
        setRoomInfo(std::move(room));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载房间信息失败: ") + errorText(e);
        // A room never shown says it did not load; one shown keeps what it showed.
        if (m_roomLoads.isCurrent(ticket) && !m_state.roomInfo()) {
            m_gameStack->setCurrentWidget(m_roomFailure);
            m_info->showFailure();
        }
    }
}

void RoomDetailPage::checkCurrentUserKing() {
    if (!m_state.updateKing(m_services.user.getUserId()))
        return;
    const bool king = m_state.isKing();
    m_header->setOwner(king);
    m_info->setOwner(king);
    m_gameArea->refreshPlayers();
}

void RoomDetailPage::setUsers(QList<GameRoomUser> users) {
    m_state.setUsers(std::move(users));
    m_gameArea->setUsers(m_state.users());
    m_header->setMemberCount(m_state.users().size());
}

void RoomDetailPage::setRoomInfo(std::optional<GameRoomInfo> room) {
    m_state.setRoomInfo(std::move(room));
    m_header->setRoom(m_state.roomInfo());
    m_info->setRoom(m_state.roomInfo());
    m_gameStack->setCurrentIndex(m_state.roomInfo() ? 1 : 0);
    m_backdrop.show(m_state.roomInfo() ? m_state.roomInfo()->gameBackground.value_or(QString()) : QString(), this);
}

void RoomDetailPage::applyViewMode() {
    m_header->setCardView(m_state.isCardView());
    m_gameArea->showCardView(m_state.isCardView());
}

// ---- pushes

void RoomDetailPage::registerPushes() {
    QPointer self(this);
    for (const QString &type : kPushTypes)
        m_handles.append(m_services.webSocket.addListener(type, [self, type](const QJsonObject &body) {
            if (self)
                self->handlePush(type, body);
        }));
}

void RoomDetailPage::handlePush(const QString &type, const QJsonObject &body) {
    if (type == kHallChange) {
        if (m_state.isUpdateOfThisRoom(body))
            m_tasks.start(loadRoomInfo(m_services.rooms.quiet())); // a push: nothing to show on failure
        return;
    }
    if (type == kRoomChat) {
        try {
            m_state.takePushedLine(GameRoomChat::fromJson(body).toChatMessage());
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("处理聊天消息失败: ") + errorText(e);
            return;
        }
        updateChat(true);
        scrollChatLater();
        return;
    }
    if (type == kLatency) {
        // Unguarded: the WebSocket service logs a body it cannot read; the list stays as it was.
        setUsers(GameRoomMembers::applyLatency(m_state.users(), body));
        return;
    }
    static const QHash<QString, QString> failures{{kJoin, QStringLiteral("处理用户加入房间消息失败: ")},
                                                  {kExit, QStringLiteral("处理用户退出房间消息失败: ")},
                                                  {kTransfer, QStringLiteral("处理转让房主消息失败: ")}};
    try {
        if (type == kJoin)
            setUsers(GameRoomMembers::applyJoin(m_state.users(), body));
        else if (type == kExit)
            setUsers(GameRoomMembers::applyExit(m_state.users(), body));
        else if (type == kTransfer) {
            setUsers(GameRoomMembers::applyTransfer(m_state.users(), body));
            checkCurrentUserKing();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << failures.value(type) + errorText(e);
    }
}

// ---- chat

QCoro::Task<void> RoomDetailPage::loadMessages() {
    const int page = m_state.chatPage();
    m_chatError.clear();
    try {
        auto request = m_services.chat.getGameRoomChat(page, m_state.roomId());
        const PaginationResult<GameRoomChat> result = co_await m_tasks.guard(std::move(request));
        QList<ChatMessage> loaded;
        loaded.reserve(result.list.size());
        for (const GameRoomChat &line : result.list)
            loaded.append(line.toChatMessage());
        m_state.takeChatPage(page, loaded, result.isNested);
        if (page == 1)
            scrollChatLater();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载聊天记录失败: ") + errorText(e);
        m_state.chatPageFailed(page);
        m_chatError = errorText(e);
    }
    updateChat();
}

void RoomDetailPage::loadMoreMessages() {
    if (!m_state.startLoadMore())
        return;
    updateChat();
    m_tasks.start(loadMessages());
}

void RoomDetailPage::updateChat(bool pushed) {
    m_gameArea->setChat(
        [this] {
            return ChatWidget::State{std::nullopt, m_state.messages(), m_state.hasMore(), m_state.isLoadingMore(),
                                     m_chatError};
        },
        pushed);
}

void RoomDetailPage::retryChat() {
    if (m_state.chatPage() == 1 && m_state.messages().isEmpty()) {
        m_chatError.clear();
        updateChat();
        m_tasks.start(loadMessages());
    } else {
        loadMoreMessages();
    }
}

void RoomDetailPage::scrollChatLater(int delayMs) {
    QPointer self(this);
    QTimer::singleShot(delayMs, this, [self] {
        if (self && self->m_gameArea->chat())
            self->m_gameArea->chat()->scrollToBottom();
    });
}

void RoomDetailPage::sendMessage(QJsonArray operations) {
    QPointer self(this);
    auto created = [self](const ChatMessage &message) {
        if (self)
            self->addMessage(message);
    };
    auto updated = [self](const ChatMessage &message) {
        if (self)
            self->replaceMessage(message);
    };
    GameRoomChatService service(m_services.chat, m_services.files, m_services.user);
    // A line once sent is not aborted by the page going: it reaches the room, and the page if it is still there.
    m_tasks.startOutliving(runSend(service, &m_services.toasts, m_state.roomId(), operations, created, updated));
}

void RoomDetailPage::addMessage(const ChatMessage &message) {
    m_state.addOwnLine(message);
    updateChat();
    scrollChatLater();
}

void RoomDetailPage::replaceMessage(const ChatMessage &message) {
    if (m_state.replaceLine(message))
        updateChat();
}

void RoomDetailPage::toggleChat() {
    m_state.toggleChatCollapsed();
    m_gameArea->setChatCollapsed(m_state.isChatCollapsed());
    scrollChatLater(kChatAnimationMs);
}

// ---- header and actions

void RoomDetailPage::goHome() { m_services.navigator.go(kHotGames, hotGamesExtra()); }

QCoro::Task<void> RoomDetailPage::saveViewMode(bool cardView) {
    m_services.viewMode.saveViewMode(cardView);
    m_state.setCardView(cardView);
    applyViewMode();
    co_return;
}

QCoro::Task<void> RoomDetailPage::toggleAllowJoin() {
    const std::optional<bool> toggled = m_state.toggleAllowJoin();
    if (!toggled)
        co_return;
    const bool allow = *toggled;
    m_header->setRoom(m_state.roomInfo());
    try {
        auto request = m_services.rooms.setAllowJoin(m_state.roomId(), allow);
        co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &) {
        if (m_state.roomInfo()) {
            m_state.revertAllowJoin(allow);
            m_header->setRoom(m_state.roomInfo());
        }
        m_services.toasts.showError(QStringLiteral("修改房门状态失败"));
    }
}

void RoomDetailPage::confirmLeave() {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("logout");
    options.onConfirm = [self] { return runLeave(self); };
    // A kick or the room's end takes the page away, and the question with it.
    showConfirmDialog(this, QStringLiteral("退出房间"),
                      QStringLiteral("如果你是房主，退出会导致整个房间解散，确定要退出当前游戏房间吗？"), options)
        ->closeWith(this);
}

QCoro::Task<void> RoomDetailPage::leave() {
    Navigator *navigator = &m_services.navigator;
    if (m_services.leaveRoom)
        co_await m_tasks.guard(m_services.leaveRoom());
    navigator->go(kHotGames, hotGamesExtra());
}

void RoomDetailPage::confirmKick(const QString &userId) {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self, userId] { return runKick(self, userId); };
    showConfirmDialog(this, QStringLiteral("踢出玩家"), QStringLiteral("确定要将该玩家踢出房间吗？"), options)
        ->closeWith(this);
}

void RoomDetailPage::confirmTransfer(const QString &userId) {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self, userId] { return runTransfer(self, userId); };
    showConfirmDialog(this, QStringLiteral("转让房主"),
                      QStringLiteral("确定要将房主转让给该玩家吗？转让后你将失去房主权限。"), options)
        ->closeWith(this);
}

QCoro::Task<void> RoomDetailPage::kickPlayer(QString userId) {
    Toaster *toasts = &m_services.toasts;
    try {
        auto request = m_services.members.removeUser(m_state.roomId(), userId);
        co_await m_tasks.guard(std::move(request));
        toasts->showSuccess(QStringLiteral("踢出玩家成功"));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("踢出玩家失败: ") + errorText(e);
        toasts->showError(QStringLiteral("踢出玩家失败"));
    }
}

QCoro::Task<void> RoomDetailPage::transferOwnership(QString userId) {
    Toaster *toasts = &m_services.toasts;
    try {
        auto request = m_services.rooms.kingTransfer(m_state.roomId(), userId);
        co_await m_tasks.guard(std::move(request));
        toasts->showSuccess(QStringLiteral("房主转让成功"));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("转让房主失败: ") + errorText(e);
        toasts->showError(QStringLiteral("转让房主失败"));
    }
}

void RoomDetailPage::invite() {
    const GameRoomUser *king = m_state.king();
    if (!king) {
        m_services.toasts.showError(QStringLiteral("未找到房主，无法邀请"));
        return;
    }
    if (m_state.roomInfo() && m_actions.inviteFriends)
        m_actions.inviteFriends(*m_state.roomInfo(), *king, this);
}

} // namespace kivo

#include "pages/game/room/room_detail_page.h"

#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_list_view.h"
#include "pages/game/room/room_header.h"
#include "pages/game/room/room_info_panel.h"
#include "pages/game/rooms/edit_room_dialog.h"
#include "services/api_exception.h"
#include "services/game/game_room_chat_service.h"
#include "services/game/game_room_members.h"
#include "services/game/game_room_preference_service.h"
#include "services/image_loader.h"
#include "services/navigator.h"
#include "services/toaster.h"
#include "services/user/user_service.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "utils/start_detached.h"
#include "widgets/busy_spinner.h"
#include "widgets/chat/chat_edit.h"
#include "widgets/chat/chat_widget.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/game/hover_icon_button.h"

#include <QDebug>
#include <QDesktopServices>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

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

// A box whose children are placed by the owner whenever it resizes.
class ManualBox : public QWidget {
public:
    ManualBox(std::function<void()> onResize, QWidget *parent) : QWidget(parent), m_onResize(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent *) override {
        if (m_onResize)
            m_onResize();
    }

private:
    std::function<void()> m_onResize;
};

// The chat's panel: the card colour with rounded top corners.
class ChatPanel : public QWidget {
public:
    explicit ChatPanel(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = ThemeHelper::tokens().radius.dialog;
        QPainterPath path;
        path.moveTo(0, height());
        path.lineTo(0, r);
        path.quadTo(0, 0, r, 0);
        path.lineTo(width() - r, 0);
        path.quadTo(width(), 0, width(), r);
        path.lineTo(width(), height());
        path.closeSubpath();
        painter.fillPath(path, ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.85));
    }
};

} // namespace

RoomDetailPage::RoomDetailPage(QString roomId, Services services, Actions actions, QWidget *parent)
    : QWidget(parent), m_roomId(std::move(roomId)), m_services(std::move(services)), m_actions(std::move(actions)) {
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
            startDetached(self->saveViewMode(!self->m_isCardView));
    };
    header.toggleDoor = [self] {
        if (self)
            startDetached(self->toggleAllowJoin());
    };
    if (m_actions.share)
        header.share = [self] {
            if (self && self->m_roomInfo)
                self->m_actions.share(*self->m_roomInfo);
        };
    header.exit = [self] {
        if (self)
            self->confirmLeave();
    };
    m_header = new RoomHeader(header, this);
    column->addWidget(m_header);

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
    row->addWidget(m_gameStack, 7);

    RoomInfoPanel::Callbacks info;
    info.edit = [self] {
        if (!self || !self->m_roomInfo)
            return;
        if (self->m_services.editRoom)
            self->m_services.editRoom(self, *self->m_roomInfo);
        else
            startDetached(
                EditRoomDialog::show(self, self->m_services.rooms, &self->m_services.toasts, *self->m_roomInfo));
    };
    if (m_actions.gamePathSettings)
        info.pathSettings = [self] {
            if (self && self->m_roomInfo)
                self->m_actions.gamePathSettings(*self->m_roomInfo, self);
        };
    if (m_actions.launchGame)
        info.launch = [self] {
            if (self && self->m_roomInfo)
                self->m_actions.launchGame(*self->m_roomInfo, self);
        };
    info.openLink =
        m_services.openLink ? m_services.openLink : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_info = new RoomInfoPanel(info, &m_services.images, m_services.toasts, this);
    row->addWidget(m_info);
    column->addLayout(row, 1);

    // Start: each load stores its own result whenever it lands.
    startDetached(loadUsers());
    startDetached(loadRoomInfo(m_services.rooms));
    registerPushes();
    checkCurrentUserKing();
    m_isCardView = m_services.viewMode.loadViewMode();
    applyViewMode();
    startDetached(loadMessages());
}

RoomDetailPage::~RoomDetailPage() {
    for (qsizetype i = 0; i < m_handles.size(); ++i)
        m_services.webSocket.removeListener(kPushTypes[i], m_handles[i]);
}

void RoomDetailPage::buildGameArea(QWidget *parent) {
    QPointer self(this);
    m_gameArea = new ManualBox(
        [self] {
            if (self)
                self->layoutGameArea();
        },
        parent);
    m_gameArea->setObjectName(QStringLiteral("gameArea"));

    m_playersArea = new QWidget(m_gameArea);
    m_playersArea->setObjectName(QStringLiteral("playersArea"));
    auto *players = new QVBoxLayout(m_playersArea);
    players->setContentsMargins(16, 16, 16, 8);
    m_playerStack = new QStackedWidget(m_playersArea);
    PlayerViewContext context;
    context.onTransferOwnership = [self](const QString &userId) {
        if (self)
            self->confirmTransfer(userId);
    };
    context.onKickPlayer = [self](const QString &userId) {
        if (self)
            self->confirmKick(userId);
    };
    context.canShowPlayerActions = [self](const GameRoomUser &member) {
        return self && self->canShowPlayerActions(member);
    };
    context.onInvite = [self] {
        if (self)
            self->invite();
    };
    context.images = &m_services.images;
    context.toasts = &m_services.toasts;
    context.profiles = m_services.profiles;
    m_cards = new PlayerCardView(context, m_playerStack);
    m_list = new PlayerListView(context, m_playerStack);
    m_playerStack->addWidget(m_cards);
    m_playerStack->addWidget(m_list);
    players->addWidget(m_playerStack);

    m_chatPanel = new ChatPanel(m_gameArea);
    m_chatPanel->setObjectName(QStringLiteral("chatPanel"));
    auto *chatLayout = new QVBoxLayout(m_chatPanel);
    chatLayout->setContentsMargins(0, 6, 0, 0);
    m_chatToggle = new HoverIconButton(
        QStringLiteral("keyboard_arrow_up"), QStringLiteral("展开聊天框"),
        [self] {
            if (self)
                self->toggleChat();
        },
        m_chatPanel);
    m_chatToggle->setObjectName(QStringLiteral("chatToggle"));
    ChatWidget::Options options;
    options.context.inviteCard = m_services.inviteCard;
    options.onLoadMore = [self] {
        if (self)
            self->loadMoreMessages();
    };
    Preferences *preferences = &m_services.preferences;
    ImageLoader *images = &m_services.images;
    const QString draftKey = m_roomId;
    QPointer toggle(m_chatToggle);
    options.editor = [self, preferences, images, draftKey, toggle](QWidget *editorParent) -> QWidget * {
        ChatEdit::Options edit;
        edit.onSendMessage = [self](const QJsonArray &operations) {
            if (self)
                self->sendMessage(operations);
        };
        edit.sessionId = draftKey;
        if (toggle)
            edit.extraActions = {toggle.data()};
        edit.transparent = true;
        edit.showExpandButton = false;
        edit.canSend = true;
        edit.images = images;
        return new ChatEdit(edit, *preferences, editorParent);
    };
    options.context.isOwnPending = [self](const ChatMessage &message) {
        return self && self->m_ownIds.contains(message.id);
    };
    options.canSend = true;
    options.transparent = true;
    options.imageLoader = &m_services.images;
    m_chat = new ChatWidget(options, {std::nullopt, m_messages, m_hasMore, m_loadingMore}, m_chatPanel);
    chatLayout->addWidget(m_chat);

    m_chatAnimation = new QVariantAnimation(this);
    m_chatAnimation->setDuration(kChatAnimationMs);
    m_chatAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_chatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_playersShare = value.toReal();
        layoutGameArea();
    });
}

void RoomDetailPage::layoutGameArea() {
    const int h = m_gameArea->height();
    const int w = m_gameArea->width();
    const int players = qRound(h * m_playersShare);
    m_playersArea->setGeometry(0, 0, w, players);
    m_chatPanel->setGeometry(0, players, w, h - players);
}

void RoomDetailPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutGameArea();
}

void RoomDetailPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeHelper::backgroundColor());
    if (!m_background.isNull()) {
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_background);
    }
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.9));
    wash.setColorAt(1, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.7));
    painter.fillRect(rect(), wash);
}

void RoomDetailPage::loadBackground() {
    const QString address = m_roomInfo ? m_roomInfo->gameBackground.value_or(QString()) : QString();
    if (address == m_backgroundUrl)
        return;
    m_backgroundUrl = address;
    const QUrl url(address);
    if (address.isEmpty() || !(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        return;
    QPointer self(this);
    m_services.images.fetch(url, {}, this, [self, address](const QImage &image) {
        if (!self || self->m_backgroundUrl != address || image.isNull())
            return; // a picture that fails to load is ignored
        self->m_background = image;
        self->update();
    });
}

// ---- loads

QCoro::Task<void> RoomDetailPage::loadUsers() {
    QPointer self(this);
    try {
        auto request = m_services.members.getGameRoomUsers(m_roomId);
        QList<GameRoomUser> users = co_await request;
        if (!self)
            co_return;
        setUsers(std::move(users));
        checkCurrentUserKing();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载房间用户列表失败: ") + errorText(e);
    }
}

QCoro::Task<void> RoomDetailPage::loadRoomInfo(GameRoomsApi rooms) {
    QPointer self(this);
    const quint64 ticket = m_roomLoads.next();
    try {
        auto request = rooms.getRoomInfo(m_roomId);
        GameRoomInfo room = co_await request;
        if (!self || !m_roomLoads.isCurrent(ticket))
            co_return;
        setRoomInfo(std::move(room));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载房间信息失败: ") + errorText(e);
    }
}

void RoomDetailPage::checkCurrentUserKing() {
    const std::optional<QString> userId = m_services.user.getUserId();
    if (!userId)
        return;
    const bool king = GameRoomMembers::isKing(m_users, *userId);
    if (king == m_isKing)
        return;
    m_isKing = king;
    m_header->setOwner(king);
    m_info->setOwner(king);
    m_cards->refresh();
    m_list->refresh();
}

bool RoomDetailPage::canShowPlayerActions(const GameRoomUser &member) const {
    return m_isKing && member.isRoomKing != 1;
}

void RoomDetailPage::setUsers(QList<GameRoomUser> users) {
    m_users = std::move(users);
    m_cards->setUsers(m_users);
    m_list->setUsers(m_users);
}

void RoomDetailPage::setRoomInfo(std::optional<GameRoomInfo> room) {
    m_roomInfo = std::move(room);
    m_header->setRoom(m_roomInfo);
    m_info->setRoom(m_roomInfo);
    m_gameStack->setCurrentIndex(m_roomInfo ? 1 : 0);
    loadBackground();
}

void RoomDetailPage::applyViewMode() {
    m_header->setCardView(m_isCardView);
    m_playerStack->setCurrentWidget(m_isCardView ? static_cast<QWidget *>(m_cards) : m_list);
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
        const QJsonObject item = body.value(QStringLiteral("gameRoomItem")).toObject();
        if (body.contains(QStringLiteral("gameRoomItem")) &&
            body.value(QStringLiteral("type")).toString() == QLatin1String("updateRoom") &&
            item.value(QStringLiteral("id")).toVariant().toString() == m_roomId)
            startDetached(loadRoomInfo(m_services.rooms.quiet())); // a push: nothing to show on failure
        return;
    }
    if (type == kRoomChat) {
        try {
            const ChatMessage pushed = GameRoomChat::fromJson(body).toChatMessage();
            if (!chat_messages::takeOwnCopy(m_messages, m_ownIds, pushed))
                m_messages.prepend(pushed);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("处理聊天消息失败: ") + errorText(e);
            return;
        }
        updateChat();
        scrollChatLater();
        return;
    }
    if (type == kLatency) {
        // Unguarded: the WebSocket service logs a body it cannot read; the list stays as it was.
        setUsers(GameRoomMembers::applyLatency(m_users, body));
        return;
    }
    static const QHash<QString, QString> failures{{kJoin, QStringLiteral("处理用户加入房间消息失败: ")},
                                                  {kExit, QStringLiteral("处理用户退出房间消息失败: ")},
                                                  {kTransfer, QStringLiteral("处理转让房主消息失败: ")}};
    try {
        if (type == kJoin)
            setUsers(GameRoomMembers::applyJoin(m_users, body));
        else if (type == kExit)
            setUsers(GameRoomMembers::applyExit(m_users, body));
        else if (type == kTransfer) {
            setUsers(GameRoomMembers::applyTransfer(m_users, body));
            checkCurrentUserKing();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << failures.value(type) + errorText(e);
    }
}

// ---- chat

QCoro::Task<void> RoomDetailPage::loadMessages() {
    QPointer self(this);
    const int page = m_page;
    try {
        auto request = m_services.chat.getGameRoomChat(page, m_roomId);
        const PaginationResult<GameRoomChat> result = co_await request;
        if (!self)
            co_return;
        QList<ChatMessage> loaded;
        loaded.reserve(result.list.size());
        QSet<QString> ids;
        for (const GameRoomChat &line : result.list) {
            loaded.append(line.toChatMessage());
            ids.insert(loaded.last().id);
        }
        if (page == 1) {
            // Lines pushed or sent while the page loaded are newer than it: keep those it does not hold.
            QList<ChatMessage> merged;
            for (const ChatMessage &held : std::as_const(m_messages))
                if (!ids.contains(held.id))
                    merged.append(held);
            merged.append(loaded);
            m_messages = std::move(merged);
            scrollChatLater();
        } else {
            m_loadingMore = false;
            m_messages.append(loaded);
        }
        m_hasMore = result.isNested;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("加载聊天记录失败: ") + errorText(e);
        if (page > 1) {
            // Back to the last page that loaded, so the next approach to the top asks for this one again.
            m_loadingMore = false;
            m_page = page - 1;
        }
    }
    updateChat();
}

void RoomDetailPage::loadMoreMessages() {
    if (!m_hasMore || m_loadingMore)
        return;
    ++m_page;
    m_loadingMore = true;
    updateChat();
    startDetached(loadMessages());
}

void RoomDetailPage::updateChat() { m_chat->setState({std::nullopt, m_messages, m_hasMore, m_loadingMore}); }

void RoomDetailPage::scrollChatLater(int delayMs) {
    QPointer self(this);
    QTimer::singleShot(delayMs, this, [self] {
        if (self && self->m_chat)
            self->m_chat->scrollToBottom();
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
    startDetached(runSend(service, &m_services.toasts, m_roomId, operations, created, updated));
}

void RoomDetailPage::addMessage(const ChatMessage &message) {
    m_ownIds.insert(message.id);
    m_messages.prepend(message);
    updateChat();
    scrollChatLater();
}

void RoomDetailPage::replaceMessage(const ChatMessage &message) {
    if (chat_messages::replaceById(m_messages, message))
        updateChat();
}

void RoomDetailPage::toggleChat() {
    m_chatCollapsed = !m_chatCollapsed;
    m_chatToggle->setIcon(m_chatCollapsed ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                          m_chatCollapsed ? QStringLiteral("展开聊天框") : QStringLiteral("收起聊天框"));
    m_chatAnimation->stop();
    m_chatAnimation->setStartValue(m_playersShare);
    m_chatAnimation->setEndValue(m_chatCollapsed ? kPlayersCollapsed : kPlayersExpanded);
    m_chatAnimation->start();
    scrollChatLater(kChatAnimationMs);
}

// ---- header and actions

void RoomDetailPage::goHome() { m_services.navigator.go(kHotGames, hotGamesExtra()); }

QCoro::Task<void> RoomDetailPage::saveViewMode(bool cardView) {
    m_services.viewMode.saveViewMode(cardView);
    m_isCardView = cardView;
    applyViewMode();
    co_return;
}

QCoro::Task<void> RoomDetailPage::toggleAllowJoin() {
    if (!m_roomInfo)
        co_return;
    QPointer self(this);
    const bool allow = !m_roomInfo->isAllowJoin.value_or(true);
    m_roomInfo->isAllowJoin = allow;
    m_header->setRoom(m_roomInfo);
    try {
        auto request = m_services.rooms.setAllowJoin(m_roomId, allow);
        co_await request;
    } catch (const std::exception &) {
        if (!self)
            co_return;
        if (m_roomInfo) {
            m_roomInfo->isAllowJoin = !allow;
            m_header->setRoom(m_roomInfo);
        }
        m_services.toasts.showError(QStringLiteral("修改房门状态失败"));
    }
}

void RoomDetailPage::confirmLeave() {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("logout");
    options.onConfirm = [self] { return runLeave(self); };
    showConfirmDialog(this, QStringLiteral("退出房间"),
                      QStringLiteral("如果你是房主，退出会导致整个房间解散，确定要退出当前游戏房间吗？"), options);
}

QCoro::Task<void> RoomDetailPage::leave() {
    QPointer self(this);
    Navigator *navigator = &m_services.navigator;
    if (m_services.leaveRoom)
        co_await m_services.leaveRoom();
    if (self)
        navigator->go(kHotGames, hotGamesExtra());
}

void RoomDetailPage::confirmKick(const QString &userId) {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = ThemeHelper::tokens().status.warning;
    options.onConfirm = [self, userId] { return runKick(self, userId); };
    showConfirmDialog(this, QStringLiteral("踢出玩家"), QStringLiteral("确定要将该玩家踢出房间吗？"), options);
}

void RoomDetailPage::confirmTransfer(const QString &userId) {
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning");
    options.iconColor = ThemeHelper::tokens().status.warning;
    options.onConfirm = [self, userId] { return runTransfer(self, userId); };
    showConfirmDialog(this, QStringLiteral("转让房主"),
                      QStringLiteral("确定要将房主转让给该玩家吗？转让后你将失去房主权限。"), options);
}

QCoro::Task<void> RoomDetailPage::kickPlayer(QString userId) {
    Toaster *toasts = &m_services.toasts;
    try {
        auto request = m_services.members.removeUser(m_roomId, userId);
        co_await request;
        toasts->showSuccess(QStringLiteral("踢出玩家成功"));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("踢出玩家失败: ") + errorText(e);
        toasts->showError(QStringLiteral("踢出玩家失败"));
    }
}

QCoro::Task<void> RoomDetailPage::transferOwnership(QString userId) {
    Toaster *toasts = &m_services.toasts;
    try {
        auto request = m_services.rooms.kingTransfer(m_roomId, userId);
        co_await request;
        toasts->showSuccess(QStringLiteral("房主转让成功"));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("转让房主失败: ") + errorText(e);
        toasts->showError(QStringLiteral("转让房主失败"));
    }
}

void RoomDetailPage::invite() {
    const auto king = std::find_if(m_users.cbegin(), m_users.cend(),
                                   [](const GameRoomUser &member) { return member.isRoomKing == 1; });
    if (king == m_users.cend()) {
        m_services.toasts.showError(QStringLiteral("未找到房主，无法邀请"));
        return;
    }
    if (m_roomInfo && m_actions.inviteFriends)
        m_actions.inviteFriends(*m_roomInfo, *king, this);
}

} // namespace kivo

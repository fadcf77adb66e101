#include "pages/friend/session_item_page.h"
#include "pages/friend/session_push.h"

#include "controls/icon_button.h"
#include "controls/member_toggle_button.h"
#include "controls/text_button.h"
#include "images/image_loader.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_skeleton.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "style/app_style.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "tooltips/custom_tooltip.h"
#include "views/load_error_view.h"
#include "views/themed_icon.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The service by value: a message once sent runs on after the page, which its callbacks reach only while it is there.
QCoro::Task<void> sendOutliving(SessionItemService sender, QJsonArray operations, SessionItemService::Added added,
                                SessionItemService::Updated updated, QString sessionId) {
    co_await sender.sendMessage(std::move(operations), std::move(added), std::move(updated), std::move(sessionId));
}

const QString kNewMessage = QStringLiteral("chat_new_msg");
const QString kSessionItemPageUpdateSession = QStringLiteral("chat_update_session");
const QString kGroup = QStringLiteral("group");

// A box with a hairline in the divider colour along one edge.
class DividedBox : public QWidget {
public:
    DividedBox(Qt::Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        if (m_edge == Qt::BottomEdge)
            painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
        else
            painter.fillRect(QRect(0, 0, 1, height()), ThemeHelper::dividerColor());
    }

private:
    Qt::Edge m_edge;
};

// The framed note of a private conversation.
class NoteFrame : public QWidget {
public:
    explicit NoteFrame(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6,
                                      ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.08),
                                      ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.4));
    }
};

QFont sessionItemPageSized(QFont font, int pixels, bool bold) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

SessionItemPage::SessionItemPage(QString sessionId, std::optional<FriendSession> session, Services services,
                                 QWidget *parent)
    : QWidget(parent), m_sessionId(std::move(sessionId)), m_services(std::move(services)) {
    setObjectName(QStringLiteral("SessionItemPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pane = new QStackedWidget(this);
    m_pane->addWidget(new QWidget(m_pane)); // the empty pane until the conversation is known
    layout->addWidget(m_pane);

    QPointer self(this);
    m_newMessageHandle = m_services.webSocket.addListener(kNewMessage, [self](const QJsonObject &body) {
        if (self)
            self->handleNewMessage(body);
    });
    m_updateHandle = m_services.webSocket.addListener(kSessionItemPageUpdateSession, [self](const QJsonObject &body) {
        if (self && pushedSessionId(body) == self->m_sessionId)
            self->m_refresh.ask();
    });
    if (session)
        setConversation(*session);
    m_tasks.start(start());
}

SessionItemPage::~SessionItemPage() {
    m_services.webSocket.removeListener(kNewMessage, m_newMessageHandle);
    m_services.webSocket.removeListener(kSessionItemPageUpdateSession, m_updateHandle);
}

QCoro::Task<void> SessionItemPage::start() {
    if (m_session) {
        co_await m_tasks.guard(loadMessages());
        co_return;
    }
    std::optional<FriendSession> fetched;
    try {
        auto request = m_services.sessions.getSessionItem(m_sessionId);
        fetched = co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &) {
        // The REST client has toasted why; the pane says so too, or it would read as a conversation with nothing.
        showLoadFailure();
        co_return;
    }
    if (!fetched)
        co_return;
    if (m_failure)
        m_failure->hide();
    setConversation(*fetched);
    co_await m_tasks.guard(loadMessages());
}

void SessionItemPage::showLoadFailure() {
    if (!m_failure) {
        m_failure = new LoadErrorView(
            QStringLiteral("会话加载失败"), [this] { m_tasks.start(start()); }, m_pane);
        m_pane->addWidget(m_failure);
    }
    m_failure->show();
    m_pane->setCurrentWidget(m_failure);
}

QCoro::Task<void> SessionItemPage::refreshSession() {
    std::optional<FriendSession> fetched;
    try {
        // Asked for by a push, not by the member: a failure shows nothing.
        auto request = m_services.sessions.quiet().getSessionItem(m_sessionId);
        fetched = co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &) {
        co_return;
    }
    if (fetched)
        setConversation(*fetched);
}

ChatBegin SessionItemPage::begin() const {
    const FriendSession session = m_session.value_or(FriendSession{});
    return ChatBegin::forFriend(session.picture.value_or(QString()), session.title);
}

void SessionItemPage::setConversation(const FriendSession &session) {
    const bool panelChanged = !m_session || m_session->type != session.type || m_session->id != session.id;
    // The conversation's newest message and its time change with every message; the page shows neither.
    const bool beginChanged = !m_session || m_session->title != session.title || m_session->picture != session.picture;
    m_session = session;
    if (!m_chat)
        buildContent();
    m_title->setFullText(session.title);
    m_privateNote->setVisible(session.type == QLatin1String("private"));
    const bool group = session.type == kGroup;
    m_addMembers->setVisible(group);
    m_memberToggle->setVisible(group);
    if (panelChanged)
        rebuildPanel();
    if (beginChanged)
        updateChat();
}

void SessionItemPage::buildContent() {
    auto *content = new QWidget(m_pane);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new DividedBox(Qt::BottomEdge, content);
    header->setObjectName(QStringLiteral("sessionHeader"));
    header->setFixedHeight(52);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 12, 1);
    row->setSpacing(8);
    row->addWidget(new ThemedIcon(QStringLiteral("person"), 22, &ThemeHelper::iconColor, header));
    m_title = new ElidedLabel(QString(), header);
    m_title->setObjectName(QStringLiteral("sessionTitle"));
    m_title->setFont(sessionItemPageSized(font(), 16, true));
    // As wide as the name while the row has room, cut with an ellipsis when it has not.
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_title);

    m_privateNote = new NoteFrame(header);
    m_privateNote->setObjectName(QStringLiteral("privateNote"));
    auto *noteRow = new QHBoxLayout(m_privateNote);
    noteRow->setContentsMargins(10, 2, 4, 2);
    noteRow->setSpacing(6);
    auto *noteText = new QLabel(QStringLiteral("此会话为私信会话，您可以加对方为好友"), m_privateNote);
    noteText->setFont(sessionItemPageSized(font(), 12, false));
    AppStyle::setTextRole(noteText, AppStyle::TextRole::secondary);
    noteRow->addWidget(noteText);
    auto *addFriend = new TextButton(QStringLiteral("添加好友"), TextButton::Tone::primary, m_privateNote);
    addFriend->setObjectName(QStringLiteral("addFriendButton"));
    addFriend->setFontSize(12);
    connect(addFriend, &TextButton::clicked, this, [this] {
        if (!m_session)
            return;
        UserSearchResult user;
        user.id = m_session->userId.value_or(QString());
        user.nickname = m_session->title;
        user.headPortrait = m_session->picture;
        emit addFriendRequested(user);
    });
    noteRow->addWidget(addFriend);
    row->addWidget(m_privateNote);
    row->addStretch(1);

    auto *addMembers = new IconButton(
        QStringLiteral("group_add"), IconButton::wash(tokens::sizes().headerButton, tokens::sizes().icon),
        [this] { emit addMembersRequested(); }, header);
    addMembers->setObjectName(QStringLiteral("addMembersButton"));
    new CustomTooltip(QStringLiteral("添加好友到群组"), addMembers, false, QPoint(0, 16));
    m_addMembers = addMembers;
    row->addWidget(m_addMembers);
    m_memberToggle = new MemberToggleButton(
        m_panelShown, [this] { toggleMemberPanel(); }, header);
    m_memberToggle->setObjectName(QStringLiteral("memberToggle"));
    new CustomTooltip(QStringLiteral("群成员列表"), m_memberToggle, false, QPoint(0, 16));
    row->addWidget(m_memberToggle);
    column->addWidget(header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_chatStack = new QStackedWidget(content);
    m_chatStack->addWidget(new ChatSkeleton(m_chatStack));
    ChatWidget::Options options;
    QPointer self(this);
    options.onLoadMore = [self] {
        if (self)
            self->loadMoreMessages();
    };
    options.onRetry = [self] {
        if (self)
            self->retryLoad();
    };
    Preferences *preferences = &m_services.preferences;
    const QString draftKey = m_sessionId;
    options.editor = [self, preferences, draftKey](QWidget *parent) -> QWidget * {
        ChatEdit::Options edit;
        edit.onSendMessage = [self](const QJsonArray &operations) {
            if (self)
                self->sendMessage(operations);
        };
        edit.sessionId = draftKey;
        return new ChatEdit(edit, *preferences, parent);
    };
    options.context.isOwnPending = [self](const ChatMessage &message) {
        return self && self->m_ownIds.contains(message.id);
    };
    options.context.inviteCard = m_services.inviteCard;
    options.imageLoader = &m_services.images;
    m_chat = new ChatWidget(options, {begin(), m_messages, m_hasMore, m_loadingMore}, m_chatStack);
    m_chatStack->addWidget(m_chat);
    body->addWidget(m_chatStack, 1);
    m_panelSlot = new DividedBox(Qt::LeftEdge, content);
    m_panelSlot->setObjectName(QStringLiteral("memberPanelSlot"));
    m_panelSlot->setFixedWidth(kPanelWidth + 1);
    auto *slotLayout = new QVBoxLayout(m_panelSlot);
    slotLayout->setContentsMargins(1, 0, 0, 0);
    m_panelSlot->hide();
    body->addWidget(m_panelSlot);
    column->addLayout(body, 1);

    m_pane->addWidget(content);
    m_pane->setCurrentWidget(content);
}

void SessionItemPage::setPanelFactory(PanelFactory factory) {
    m_panelFactory = std::move(factory);
    rebuildPanel();
}

void SessionItemPage::toggleMemberPanel() {
    m_panelShown = !m_panelShown;
    if (m_memberToggle)
        m_memberToggle->setShown(m_panelShown);
    rebuildPanel();
}

void SessionItemPage::rebuildPanel() {
    if (!m_panelSlot)
        return;
    delete m_panel;
    m_panel = nullptr;
    const bool show = m_session && m_session->type == kGroup && m_panelShown && m_panelFactory;
    if (show) {
        m_panel = m_panelFactory(*m_session, m_panelSlot);
        if (m_panel)
            m_panelSlot->layout()->addWidget(m_panel);
    }
    m_panelSlot->setVisible(m_panel != nullptr);
}

void SessionItemPage::updateChat(bool pushed) {
    if (!m_chat)
        return;
    m_chatStack->setCurrentIndex(m_loading && m_page == 1 ? 0 : 1);
    const auto state = [this] { return ChatWidget::State{begin(), m_messages, m_hasMore, m_loadingMore, m_loadError}; };
    // A push is shown with the frame, as the page stands then.
    if (pushed)
        m_chat->postState(state);
    else
        m_chat->setState(state());
}

QCoro::Task<void> SessionItemPage::loadMessages() {
    if (!m_session)
        co_return;
    const int page = m_page;
    m_loading = true;
    m_loadError.clear();
    updateChat();
    try {
        auto request = m_services.records.getFriendRecords(page, m_sessionId);
        const PaginationResult<FriendRecord> result = co_await m_tasks.guard(std::move(request));
        QList<ChatMessage> converted;
        converted.reserve(result.list.size());
        for (const FriendRecord &record : result.list)
            converted.append(record.toChatMessage());
        if (page == 1) {
            chat_messages::takeFirstPage(m_messages, converted);
        } else {
            m_loadingMore = false;
            chat_messages::appendOlder(m_messages, converted);
        }
        m_hasMore = result.isNested;
        m_loading = false;
    } catch (const std::exception &e) {
        m_loading = false;
        // A reply that does not read toasts nothing: the view shows the failure with a retry.
        m_loadError = QString::fromUtf8(e.what());
        if (page > 1) {
            // Back to the page that loaded, so the next approach to the top asks for this one again.
            m_loadingMore = false;
            m_page = page - 1;
        }
    }
    updateChat();
}

void SessionItemPage::loadMoreMessages() {
    if (!m_hasMore || m_loadingMore) {
        m_loading = false;
        return;
    }
    ++m_page;
    m_loadingMore = true;
    m_tasks.start(loadMessages());
}

void SessionItemPage::retryLoad() {
    if (m_loading)
        return;
    if (m_page == 1 && m_messages.isEmpty())
        m_tasks.start(loadMessages());
    else
        loadMoreMessages();
}

void SessionItemPage::sendMessage(QJsonArray operations) {
    QPointer self(this);
    auto added = [self](const ChatMessage &message) {
        if (self)
            self->addMessage(message);
    };
    auto updated = [self](const ChatMessage &message) {
        if (self)
            self->replaceMessage(message);
    };
    // A message once sent is not aborted by the page going.
    m_tasks.startOutliving(sendOutliving(m_services.sender, operations, added, updated, m_sessionId));
}

void SessionItemPage::addMessage(const ChatMessage &message) {
    m_ownIds.insert(message.id);
    m_messages.prepend(message);
    updateChat();
    scrollToNewestLater();
}

void SessionItemPage::replaceMessage(const ChatMessage &message) {
    if (chat_messages::replaceById(m_messages, message))
        updateChat();
}

void SessionItemPage::scrollToNewestLater() {
    QPointer self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_chat)
            self->m_chat->scrollToBottom();
    });
}

void SessionItemPage::handleNewMessage(const QJsonObject &body) {
    if (pushedSessionId(body) != m_sessionId)
        return;
    try {
        chat_messages::takePushed(m_messages, m_ownIds, FriendRecord::fromJson(body).toChatMessage());
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("处理WebSocket新消息失败: ") + QString::fromUtf8(e.what());
        return;
    }
    updateChat(true);
    scrollToNewestLater();
}

QCoro::Task<void> SessionItemPage::addMembers(QStringList userIds) {
    if (userIds.isEmpty() || !m_session)
        co_return;
    auto request = m_services.sessions.addGroupMembers(m_session->id, userIds);
    co_await m_tasks.guard(std::move(request));
    // The panel keeps its rows until the first page of the new member list has come.
    if (QPointer panel = qobject_cast<GroupRightPanel *>(m_panel)) {
        auto refreshing = panel->refresh();
        co_await m_tasks.guard(std::move(refreshing));
    }
}

} // namespace kivo

#pragma once

#include "api/friend/friend_record_api.h"
#include "api/friend/friend_session_api.h"
#include "models/chat/chat_begin.h"
#include "models/chat_message.h"
#include "models/friend_session.h"
#include "models/user/user_search_result.h"
#include "services/friend/session_item_service.h"
#include "services/websocket_service.h"
#include "utils/paced_refresh.h"
#include "utils/task_scope.h"
#include "views/elided_label.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace kivo {

class ChatWidget;
class ImageLoader;
class LoadErrorView;
class MemberToggleButton;
class Preferences;

// One private or group conversation at "/friend/session-item/:sessionId": the header, the history
// page by page in the conversation view, pushed messages of this conversation and sending.
class SessionItemPage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FriendSessionApi sessions;
        FriendRecordApi records;
        SessionItemService sender;
        WebSocketService &webSocket;
        Preferences &preferences;
        ImageLoader &images;
        // Builds the invitation cards of the history; none leaves them out.
        std::function<QWidget *(const ChatMessageContent &part, QWidget *parent)> inviteCard = {};
    };
    // Builds the member panel of a group conversation; none leaves the panel's place empty.
    using PanelFactory = std::function<QWidget *(const FriendSession &session, QWidget *parent)>;

    SessionItemPage(QString sessionId, std::optional<FriendSession> session, Services services,
                    QWidget *parent = nullptr);
    ~SessionItemPage() override;

    static constexpr int kPanelWidth = 250;

    const QString &sessionId() const { return m_sessionId; }
    const std::optional<FriendSession> &session() const { return m_session; }
    const QList<ChatMessage> &messages() const { return m_messages; }
    int currentPage() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool isPanelShown() const { return m_panelShown; }
    ChatWidget *chat() const { return m_chat; }
    QStackedWidget *chatStack() const { return m_chatStack; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *privateNote() const { return m_privateNote; }
    QWidget *addMembersButton() const { return m_addMembers; }
    MemberToggleButton *memberToggle() const { return m_memberToggle; }
    QWidget *panel() const { return m_panel; }
    ChatBegin begin() const;
    // The pause between two refreshes of the conversation that its update pushes ask for.
    void setRefreshPause(int ms) { m_refresh.setPause(ms); }

    void setPanelFactory(PanelFactory factory);
    void loadMoreMessages();
    // The page that failed to load, asked for again.
    void retryLoad();
    void sendMessage(QJsonArray operations);
    void toggleMemberPanel();
    // The friend picker's confirm action: adds the chosen users, then reloads the member panel.
    QCoro::Task<void> addMembers(QStringList userIds);

signals:
    // The friend-request and friend-picker dialogs come with their own steps; they connect these.
    void addFriendRequested(const UserSearchResult &user);
    void addMembersRequested();

private:
    QCoro::Task<void> start();
    void showLoadFailure();
    QCoro::Task<void> loadMessages();
    QCoro::Task<void> refreshSession();
    void handleNewMessage(const QJsonObject &body);
    void setConversation(const FriendSession &session);
    void buildContent();
    // A pushed message shows with the others pushed within the same frame.
    void updateChat(bool pushed = false);
    void rebuildPanel();
    void scrollToNewestLater();
    void addMessage(const ChatMessage &message);
    void replaceMessage(const ChatMessage &message);

    QString m_sessionId;
    std::optional<FriendSession> m_session;
    Services m_services;
    PanelFactory m_panelFactory;
    WebSocketService::ListenerHandle m_newMessageHandle = 0;
    WebSocketService::ListenerHandle m_updateHandle = 0;

    QList<ChatMessage> m_messages; // newest first
    QSet<QString> m_ownIds;        // messages typed here, whose pictures may be local files
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_panelShown = true;
    QString m_loadError; // why the last page failed; empty when it loaded

    QStackedWidget *m_pane = nullptr;
    LoadErrorView *m_failure = nullptr; // the first load failed: shown in the pane with 重试
    ElidedLabel *m_title = nullptr;
    QWidget *m_privateNote = nullptr;
    QWidget *m_addMembers = nullptr;
    MemberToggleButton *m_memberToggle = nullptr;
    QStackedWidget *m_chatStack = nullptr;
    ChatWidget *m_chat = nullptr;
    QWidget *m_panelSlot = nullptr;
    QWidget *m_panel = nullptr;
    // Each message comes with an update push of its conversation: a flood of messages refreshes it once a pause.
    PacedRefresh m_refresh{[this] { return refreshSession(); }};
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "api/friend/friend_session_api.h"
#include "models/friend_session.h"
#include "navigation/route_shell.h"
#include "services/websocket_service.h"
#include "utils/keyed_rows.h"
#include "utils/paced_refresh.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ImageLoader;

class AppTextField;
class CustomContextMenu;
class FriendSessionRepository;
class LoadErrorLine;
class MessageItem;
class Navigator;

// The frame of the friend area: the search box with the "+" menu, the "好友" entry and the list of
// the member's conversations (the cache first, then the server), kept current by the pushes
// "chat_update_session" and "chat_delete_session"; the routed page lies to the right.
class FriendPage : public RouteShell {
    Q_OBJECT
public:
    // Without a picture loader the rows show the default avatar.
    FriendPage(FriendSessionApi sessions, FriendSessionRepository &cache, WebSocketService &webSocket,
               Navigator &navigator, ImageLoader *images = nullptr, QWidget *parent = nullptr);
    ~FriendPage() override;

    static constexpr int kColumnWidth = 260;
    static constexpr int kMenuWidth = 180;
    static constexpr int kPlusMenuWidth = 150;

    const QList<FriendSession> &sessions() const { return m_sessions; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> openSessionId() const { return m_openId; }
    bool isFriendsSelected() const { return m_friendsSelected; }
    QStackedWidget *listStack() const { return m_listStack; }
    QWidget *friendsEntry() const { return m_friendsEntry; }
    QWidget *plusButton() const { return m_plus; }
    AppTextField *searchField() const { return m_search; }
    // The row of a conversation, or null.
    MessageItem *item(const QString &sessionId) const;

    // The menu entries of a conversation row, in order.
    QList<QWidget *> buildSessionMenu(const FriendSession &session, CustomContextMenu *menu);
    // Opens the "+" menu below the button; null when the button has no laid-out box yet.
    CustomContextMenu *openPlusMenu();

    void openSession(const QString &sessionId);
    void closeSession(const QString &sessionId);
    void exitGroup(const QString &sessionId, const QString &title);
    // The friend picker's confirm action: creates the group and opens it.
    QCoro::Task<void> createGroup(QStringList userIds);

signals:
    // The rename and group-creation dialogs belong to the group step; it connects these.
    void renameGroupRequested(const QString &sessionId, const QString &title);
    void createGroupRequested();

protected:
    void onRouteStateChanged() override;

private:
    QCoro::Task<void> loadSessions();
    QCoro::Task<void> refreshSession(QString sessionId);
    // Puts a fetched conversation in the list: in place when listed, else on top.
    void applySession(const FriendSession &session);
    void handleDeleteSession(const QJsonObject &body);
    void removeSession(const QString &sessionId);
    void showSessions();
    void selectFriends();
    void markOpen(const std::optional<QString> &sessionId);
    // Leaves the group, then drops its row and goes to the online friends.
    static QCoro::Task<void> runExitGroup(QPointer<FriendPage> page, FriendSessionApi api, QString sessionId);
    QWidget *buildColumn();

    FriendSessionApi m_api;
    FriendSessionRepository &m_cache;
    WebSocketService &m_webSocket;
    Navigator &m_navigator;
    ImageLoader *m_images;
    WebSocketService::ListenerHandle m_updateHandle = 0;
    WebSocketService::ListenerHandle m_deleteHandle = 0;

    QList<FriendSession> m_sessions;
    bool m_loading = true;
    std::optional<QString> m_openId;
    bool m_friendsSelected = true;
    QHash<QString, quint64> m_refreshTickets; // per conversation: only the latest fetch is applied
    quint64 m_nextTicket = 0;
    // Per conversation: every message comes with an update push, so a flood refreshes it once a pause.
    QHash<QString, std::shared_ptr<PacedRefresh>> m_refreshes;
    // Conversations a push refreshed while the server's list was on its way: that list may predate them.
    bool m_listRequested = false;
    QList<FriendSession> m_refreshedDuringLoad;
    QSet<QString> m_removedDuringLoad; // closed or deleted while the server's list was on its way

    AppTextField *m_search = nullptr;
    QWidget *m_plus = nullptr;
    QWidget *m_friendsEntry = nullptr;
    QStackedWidget *m_listStack = nullptr;
    LoadErrorLine *m_listFailure = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    KeyedRows<QWidget *> m_rows;
    TaskScope m_tasks;
};

} // namespace kivo

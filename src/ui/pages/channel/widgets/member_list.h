#pragma once

#include "api/channel/channel_role_api.h"
#include "api/channel/channel_user_api.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QList>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ApiService;
class FriendSessionRepository;
class ImageLoader;
class LoadErrorView;
class Navigator;
class Toaster;

// What a member's profile card runs its actions with; each may be null.
struct MemberCardActions {
    FriendSessionRepository *sessions = nullptr; // "私信" opens the conversation through it
    Toaster *toasts = nullptr;
    Navigator *navigator = nullptr;
};

// A server's members at the right edge of a text channel: grouped by role and online state, loaded
// 50 at a time as the list is scrolled towards its end, each row opening the member's profile card.
class MemberList : public QWidget {
    Q_OBJECT
public:
    // One heading of the column and the members under it.
    struct Group {
        QString key; // a role id, "online" or "offline"
        QString title;
        std::optional<QString> roleColor;
        QString roleColorType = QStringLiteral("single");
        QList<ChannelUser> members;
    };

    static constexpr int kWidth = 240;
    // The next page is asked for once the scroll offset reaches this share of the scroll extent.
    static constexpr double kPagingShare = 0.9;

    MemberList(QString channelId, ApiService &api, ImageLoader *images, MemberCardActions actions = {},
               QWidget *parent = nullptr);

    // Another server: everything restarts from page 1; replies for the old one are dropped.
    void setChannelId(QString channelId);
    const QString &channelId() const { return m_channelId; }

    // Role groups in role order (online holders only, empty ones left out), then "在线" and "离线".
    // An online member is listed under each of its listed roles and under "在线" too.
    static QList<Group> groupUsers(const QList<ChannelUser> &users, const QList<ChannelRole> &roles);

    const QList<ChannelUser> &users() const { return m_users; }
    const QList<ChannelRole> &roles() const { return m_roles; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    bool showsSkeleton() const { return m_showSkeleton; }
    int currentPage() const { return m_currentPage; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The headings and rows as laid out, in order ("h:<key>", "m:<key>:<membership id>", "more").
    QStringList rowKeys() const { return m_rows.keys(); }
    QWidget *row(const QString &key) const;

private:
    void restart();
    QCoro::Task<void> loadRolesAndUsers(quint64 generation);
    QCoro::Task<void> loadUsers(quint64 generation);
    void onScroll();
    void rebuild();

    QString m_channelId;
    ChannelUserApi m_userApi;
    ChannelRoleApi m_roleApi;
    ImageLoader *m_images;
    ApiService &m_api;
    MemberCardActions m_actions;

    QList<ChannelUser> m_users;
    QList<ChannelRole> m_roles;
    bool m_loading = false;
    bool m_hasMore = true;
    bool m_showSkeleton = true;
    bool m_failed = false;
    int m_currentPage = 1;
    quint64 m_generation = 0;

    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    LoadErrorView *m_loadError = nullptr;
    QVBoxLayout *m_column = nullptr;
    KeyedRows<QWidget *> m_rows;
    TaskScope m_tasks;
};

} // namespace kivo

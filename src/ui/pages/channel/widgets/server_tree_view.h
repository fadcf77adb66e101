#pragma once

#include "models/channel/channel.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppButton;
class ChannelProvider;
class ImageLoader;
class LoadErrorView;

// The picker of one text or voice channel among the member's servers: a column of server tiles, the
// groups of the selected server and an invite button on every channel. It sends nothing itself. A tree that fails
// to load shows the failure with "重试", never an empty area that reads as a server without groups.
class ServerTreeView : public QWidget {
    Q_OBJECT
public:
    using InviteAction = std::function<QCoro::Task<void>(ChannelSon)>;

    ServerTreeView(ChannelProvider &channels, ApiService &api, ImageLoader &images, InviteAction onInvite,
                   QWidget *parent = nullptr);

    // The caller's invitation state; the buttons follow it in place.
    void setInviteState(QSet<QString> invited, QSet<QString> inviting);

    int selectedIndex() const { return m_selectedIndex; }
    bool isLoading() const { return m_loading; }
    bool lastFetchFailed() const { return m_lastFetchFailed; }
    LoadErrorView *loadError() const { return m_failure; }
    const QList<ChannelGroup> &groups() const { return m_groups; }
    bool isExpanded(const QString &groupId) const { return m_expanded.value(groupId, false); }
    // As a tap on server tile `index`.
    void selectServer(int index);
    // As a tap on a group's header.
    void toggleGroup(const QString &groupId);
    AppButton *inviteButton(const QString &channelId) const { return m_inviteButtons.value(channelId); }
    QList<QWidget *> serverTiles() const { return m_tiles.rows(); }

private:
    void fetchGroupTree(int index);
    static QCoro::Task<void> runFetch(ServerTreeView *self, ApiService *api, QString channelId, quint64 ticket);
    void syncServers();
    void showGroups();
    void applyInviteState(const QString &channelId);

    ChannelProvider &m_channels;
    ApiService &m_api;
    ImageLoader &m_images;
    InviteAction m_onInvite;
    QSet<QString> m_invited;
    QSet<QString> m_inviting;

    int m_selectedIndex = 0;
    bool m_loading = false;
    bool m_lastFetchFailed = false;
    QHash<QString, bool> m_expanded;
    QList<ChannelGroup> m_groups;
    RequestGeneration m_fetches;

    KeyedRows<QWidget *> m_tiles;
    QVBoxLayout *m_serverColumn = nullptr;
    QStackedWidget *m_groupArea = nullptr;
    QWidget *m_groupList = nullptr;
    LoadErrorView *m_failure = nullptr;
    QVBoxLayout *m_groupColumn = nullptr;
    QHash<QString, QWidget *> m_groupRows; // group id -> the box of its channel rows
    QHash<QString, QWidget *> m_arrows;
    QHash<QString, AppButton *> m_inviteButtons;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "api/channel/channel_api.h"
#include "api/channel/channel_son_api.h"
#include "api/channel/channel_son_group_api.h"
#include "models/channel/channel.h"
#include "navigation/route_shell.h"
#include "pages/channel/channel_column.h"
#include "pages/channel/channel_menu.h"
#include "pages/channel/channel_page_state.h"
#include "pages/channel/channel_settings_openers.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace kivo {

class ApiService;
class ChannelHeader;
class ChannelProvider;
class ConfirmDialog;
class DragAndDropLists;
class ImageLoader;
class LoadErrorView;
class Navigator;
class Toaster;
class UserService;

// The frame of one server at "/channel/:channelId/…": a 260-pixel column with the server header and the
// tree of groups and channels, beside the routed channel page. Members with the rights reorder groups
// and channels by dragging and edit or delete them from context menus; a previewed server is read-only.
class ChannelPage : public RouteShell {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        UserService &user;
        WebSocketService &webSocket;
        Navigator &navigator;
        ImageLoader &images;
        Toaster &toasts;
    };

    static constexpr int kColumnWidth = ChannelColumn::kWidth;
    static inline const QString kExitPreviewPush = QStringLiteral("channel_exit_preview");

    ChannelPage(Services services, ChannelSettingsOpeners openers, ChannelInviteOpener invite,
                QWidget *parent = nullptr);
    ~ChannelPage() override;

    const QString &channelId() const { return m_state.channelId(); }
    const std::optional<QString> &subChannel() const { return m_state.subChannel(); }
    const std::optional<Channel> &channel() const { return m_state.channel(); }
    bool isLoading() const { return m_state.isLoading(); }
    // The server's isExist is false.
    bool isPreview() const;
    // Groups and channels may be dragged and created: "edit_channel" on a joined server.
    bool isEditable() const;

    ChannelHeader *header() const { return m_header; }
    DragAndDropLists *tree() const { return m_column->tree(); }
    QWidget *groupHint() const { return m_column->groupHint(); }
    QWidget *channelRow(const QString &channelSonId) const { return m_column->channelRow(channelSonId); }
    QWidget *hoverAction(const QString &channelSonId, const QString &tooltip) const {
        return m_column->hoverAction(channelSonId, tooltip);
    }

    // Loads the member's permissions and the tree; the refresh action of the header and the dialogs.
    void initData();
    void selectChannel(const QString &channelSonId);
    // The entries the context menus would show now.
    QStringList groupMenuEntries() const;
    QStringList channelMenuEntries(const QString &channelSonId) const;
    void showGroupContextMenu(const QString &groupId, QPoint windowPosition);
    void showChannelContextMenu(const QString &channelSonId, QPoint windowPosition);
    // Asks before deleting; the confirmation it opened.
    ConfirmDialog *deleteGroup(const QString &groupId);
    ConfirmDialog *deleteChannel(const QString &channelSonId);

    void onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex);
    void onListReorder(int oldListIndex, int newListIndex);

protected:
    void onRouteStateChanged() override;

private:
    QCoro::Task<void> runInitData(quint64 ticket);
    void saveChannelSort();
    static QCoro::Task<void> saveChannelSortOutliving(ChannelApi api, QString channelId, QList<ChannelGroup> groups,
                                                      QPointer<ChannelPage> page);
    QCoro::Task<void> runDelete(QString channelId, std::optional<QString> groupId, std::optional<QString> channelSonId);
    ConfirmDialog *confirmDelete(const QString &title, const QString &text, std::optional<QString> groupId,
                                 std::optional<QString> channelSonId);
    std::function<void()> refreshAction();
    ChannelSettingsOpeners::OnDeleted updatedAction();
    void openCreateChannel(const QString &groupId);
    void openInvite(const QString &channelSonId);
    void openChannelSettings(const QString &channelSonId);
    void openMenu(const QList<ChannelMenuEntry> &entries, QPoint windowPosition);
    void onChannelExitPreview(const QJsonObject &body);
    void onUpdated(std::optional<QString> channelSonId);
    void showColumn();
    void buildTree();
    void updateHeader();
    // The group a menu entry acts on; when it is gone, says so and gives none.
    const ChannelGroup *groupForAction(const QString &groupId) const;
    ChannelColumn::Callbacks columnCallbacks();

    Services m_services;
    ChannelSettingsOpeners m_openers;
    ChannelInviteOpener m_invite;
    ChannelApi m_channelApi;
    ChannelSonGroupApi m_groupApi;
    ChannelSonApi m_sonApi;
    RequestGeneration m_loads;
    WebSocketService::ListenerHandle m_pushHandle = 0;
    ChannelPageState m_state;

    QStackedWidget *m_columnStack = nullptr;
    ChannelColumn *m_column = nullptr;
    LoadErrorView *m_loadError = nullptr;
    ChannelHeader *m_header = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

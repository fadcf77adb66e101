#pragma once

#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// What the server page shows: the routed server and channel, the loaded tree with its order, the groups
// the member closed, and what the member's permission map allows on it.
class ChannelPageState {
public:
    // The menu entries, also the hover icons' names.
    static inline const QString kCreateGroup = QStringLiteral("创建分组");
    static inline const QString kEditGroup = QStringLiteral("编辑分组");
    static inline const QString kCreateChannel = QStringLiteral("创建频道");
    static inline const QString kDeleteGroup = QStringLiteral("删除分组");
    static inline const QString kInvite = QStringLiteral("邀请其他人");
    static inline const QString kEditChannel = QStringLiteral("编辑频道");
    static inline const QString kDeleteChannel = QStringLiteral("删除频道");

    const QString &channelId() const { return m_channelId; }
    const std::optional<QString> &subChannel() const { return m_subChannel; }
    const std::optional<Channel> &channel() const { return m_channel; }
    bool isLoading() const { return m_loading; }
    qreal headerOpacity() const { return m_headerOpacity; }
    QString serverName() const;

    void setRoute(const QString &channelId, std::optional<QString> subChannel);
    void setSubChannel(std::optional<QString> subChannel) { m_subChannel = std::move(subChannel); }
    void setLoading(bool loading) { m_loading = loading; }
    // The tree on hand is the routed server's.
    bool holdsRoutedServer() const;
    // A loaded tree: every group open again, the header clear over a banner picture.
    void takeChannel(std::optional<Channel> channel);
    // A failed load: the tree of another server never stands for the routed one.
    void dropOtherServer();
    // A name saved since the load; false when the tree on hand holds no such item.
    bool renameServer(const QString &channelId, const QString &name);
    bool renameGroup(const QString &groupId, const QString &name);
    bool renameChannelSon(const QString &channelSonId, const QString &name);

    // The server's isExist is false.
    bool isPreview() const;
    // Groups and channels may be dragged and created: "edit_channel" on a joined server.
    bool isEditable(const std::optional<ChannelPermission> &permission) const;
    static bool canInvite(const std::optional<ChannelPermission> &permission, const QString &channelSonId);
    static bool canEditChannels(const std::optional<ChannelPermission> &permission);
    static QStringList groupMenuEntries(const std::optional<ChannelPermission> &permission);
    static QStringList channelMenuEntries(const std::optional<ChannelPermission> &permission,
                                          const QString &channelSonId);

    const ChannelGroup *groupById(const QString &groupId) const;
    const ChannelSon *channelById(const QString &channelSonId) const;

    // Groups are remembered open or closed by name until the next load.
    bool isExpanded(const QString &groupName) const { return m_expandedGroups.value(groupName, true); }
    void setExpanded(const QString &groupName, bool open) { m_expandedGroups.insert(groupName, open); }

    // A dropped channel or group, by the indices the drag-and-drop view gives; false when nothing moved.
    bool moveChannel(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex);
    bool moveGroup(int oldListIndex, int newListIndex);

private:
    QString m_channelId;
    std::optional<QString> m_subChannel;
    std::optional<Channel> m_channel;
    bool m_loading = true;
    qreal m_headerOpacity = 0;
    QHash<QString, bool> m_expandedGroups; // by group name
};

} // namespace kivo

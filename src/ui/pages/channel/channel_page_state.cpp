#include "pages/channel/channel_page_state.h"

namespace kivo {

namespace {

const QString kEditChannelPower = QStringLiteral("edit_channel");
const QString kDeleteChannelPower = QStringLiteral("delete_channel");
const QString kEditRolePower = QStringLiteral("edit_role");
const QString kCreateInvitePower = QStringLiteral("create_invite");

bool hasBackground(const std::optional<Channel> &channel) {
    return channel && channel->background && !channel->background->isEmpty();
}

} // namespace

QString ChannelPageState::serverName() const { return m_channel ? m_channel->name.value_or(QString()) : QString(); }

void ChannelPageState::setRoute(const QString &channelId, std::optional<QString> subChannel) {
    m_channelId = channelId;
    m_subChannel = std::move(subChannel);
}

bool ChannelPageState::holdsRoutedServer() const { return m_channel && m_channel->id == m_channelId; }

void ChannelPageState::takeChannel(std::optional<Channel> channel) {
    m_channel = std::move(channel);
    m_headerOpacity = hasBackground(m_channel) ? 0 : 1;
    if (m_channel && m_channel->channelGroups)
        for (const ChannelGroup &group : *m_channel->channelGroups)
            m_expandedGroups.insert(group.name, true);
    m_loading = false;
}

bool ChannelPageState::renameServer(const QString &channelId, const QString &name) {
    if (!m_channel || m_channel->id != channelId)
        return false;
    m_channel->name = name;
    return true;
}

bool ChannelPageState::renameGroup(const QString &groupId, const QString &name) {
    if (!m_channel || !m_channel->channelGroups)
        return false;
    for (ChannelGroup &group : *m_channel->channelGroups) {
        if (group.id != groupId)
            continue;
        // The group stays open or closed under its new name.
        m_expandedGroups.insert(name, isExpanded(group.name));
        group.name = name;
        return true;
    }
    return false;
}

bool ChannelPageState::renameChannelSon(const QString &channelSonId, const QString &name) {
    if (!m_channel || !m_channel->channelGroups)
        return false;
    for (ChannelGroup &group : *m_channel->channelGroups)
        for (ChannelSon &son : group.channelSons)
            if (son.id == channelSonId) {
                son.name = name;
                return true;
            }
    return false;
}

void ChannelPageState::dropOtherServer() {
    m_channel.reset();
    m_headerOpacity = 1;
}

bool ChannelPageState::isPreview() const { return m_channel && m_channel->isExist == false; }

bool ChannelPageState::isEditable(const std::optional<ChannelPermission> &permission) const {
    return m_channel && m_channel->isExist == true && canEditChannels(permission);
}

bool ChannelPageState::canInvite(const std::optional<ChannelPermission> &permission, const QString &channelSonId) {
    return permission && permission->hasAnyPower({kCreateInvitePower}, channelSonId);
}

bool ChannelPageState::canEditChannels(const std::optional<ChannelPermission> &permission) {
    return permission && permission->hasAnyPower({kEditChannelPower});
}

QStringList ChannelPageState::groupMenuEntries(const std::optional<ChannelPermission> &permission) {
    QStringList entries;
    if (!permission)
        return entries;
    if (permission->hasAnyPower({kEditChannelPower}))
        entries.append(kCreateGroup);
    if (permission->hasAnyPower({kEditChannelPower, kDeleteChannelPower, kEditRolePower}))
        entries.append(kEditGroup);
    if (permission->hasAnyPower({kEditChannelPower}))
        entries.append(kCreateChannel);
    if (permission->hasAnyPower({kDeleteChannelPower}))
        entries.append(kDeleteGroup);
    return entries;
}

QStringList ChannelPageState::channelMenuEntries(const std::optional<ChannelPermission> &permission,
                                                 const QString &channelSonId) {
    QStringList entries;
    if (!permission)
        return entries;
    if (permission->hasAnyPower({kCreateInvitePower}, channelSonId))
        entries.append(kInvite);
    if (permission->hasAnyPower({kEditChannelPower, kDeleteChannelPower, kEditRolePower}))
        entries.append(kEditChannel);
    if (permission->hasAnyPower({kDeleteChannelPower}))
        entries.append(kDeleteChannel);
    return entries;
}

const ChannelGroup *ChannelPageState::groupById(const QString &groupId) const {
    if (!m_channel || !m_channel->channelGroups)
        return nullptr;
    for (const ChannelGroup &group : *m_channel->channelGroups)
        if (group.id == groupId)
            return &group;
    return nullptr;
}

const ChannelSon *ChannelPageState::channelById(const QString &channelSonId) const {
    if (!m_channel || !m_channel->channelGroups)
        return nullptr;
    for (const ChannelGroup &group : *m_channel->channelGroups)
        for (const ChannelSon &son : group.channelSons)
            if (son.id == channelSonId)
                return &son;
    return nullptr;
}

bool ChannelPageState::moveChannel(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex) {
    if (!m_channel || !m_channel->channelGroups)
        return false;
    auto &groups = *m_channel->channelGroups;
    if (oldListIndex < 0 || oldListIndex >= groups.size() || newListIndex < 0 || newListIndex >= groups.size())
        return false;
    auto &from = groups[oldListIndex].channelSons;
    if (oldItemIndex < 0 || oldItemIndex >= from.size())
        return false;
    const ChannelSon moved = from.takeAt(oldItemIndex);
    auto &to = groups[newListIndex].channelSons;
    to.insert(qBound(0, newItemIndex, int(to.size())), moved);
    return true;
}

bool ChannelPageState::moveGroup(int oldListIndex, int newListIndex) {
    if (!m_channel || !m_channel->channelGroups)
        return false;
    auto &groups = *m_channel->channelGroups;
    if (oldListIndex < 0 || oldListIndex >= groups.size())
        return false;
    const ChannelGroup moved = groups.takeAt(oldListIndex);
    groups.insert(qBound(0, newListIndex, int(groups.size())), moved);
    return true;
}

} // namespace kivo

#include "channel_role_store.h"

#include "channel_demo_data.h"
#include "channel_permission_catalogue.h"

#include <QHash>
#include <QJsonArray>

namespace kivo::dev {

namespace {

StoredRole makeRole(const QString &id, const QString &name, const QString &color, const QString &type,
                    const QString &mark, const QStringList &keys) {
    QSet<QString> granted;
    for (const auto &group : catalogue())
        for (const auto &permission : group.permissions)
            if (keys.contains(permission.key))
                granted.insert(permission.id);
    return {{{"id", id}, {"roleName", name}, {"roleColor", color}, {"roleColorType", type}, {"roleMark", mark}},
            granted};
}

// Every demo server starts with the same roles: the owner's in a gradient, then coloured custom
// roles, and everyone's plain role last.
QList<StoredRole> demoRoles(const QString &serverId) {
    const QString hash = QStringLiteral("#");
    const QString custom = QStringLiteral("custom");
    QStringList every;
    for (const auto &group : catalogue())
        for (const auto &permission : group.permissions)
            every.append(permission.key);
    const QStringList member{"create_invite", "add_message"};
    return {makeRole("r1-" + serverId, QStringLiteral("所有者"), hash + "FF6B6BFF," + hash + "FFD93DFF", "gradient",
                     custom, every),
            makeRole("r2-" + serverId, QStringLiteral("管理员"), hash + "4DA3FFFF", "single", custom,
                     {"create_invite", "add_message", "edit_channel", "repeal_invite"}),
            makeRole("r4-" + serverId, QStringLiteral("主播"), hash + "E91E63FF", "single", custom, member),
            makeRole("r5-" + serverId, QStringLiteral("活跃玩家"), hash + "3BA55CFF", "single", custom, member),
            makeRole("r6-" + serverId, QStringLiteral("赞助者"), hash + "9C27B0FF," + hash + "2196F3FF", "gradient",
                     custom, member),
            makeRole("r3-" + serverId, QStringLiteral("成员"), "#DEFAULT", "single", QStringLiteral("all"), member)};
}

template <typename Match> QString serverWhere(DevContext &context, Match match) {
    for (const auto &value : *channelServers(context)) {
        const QJsonObject server = value.toObject();
        for (const auto &group : server.value("channelGroups").toArray())
            if (match(group.toObject()))
                return server.value("id").toString();
    }
    return {};
}

} // namespace

ChannelRoleStore::ChannelRoleStore(DevContext &context) : m_context(context) {}

QList<StoredRole> &ChannelRoleStore::rolesOf(const QString &serverId) {
    auto it = m_roles.find(serverId);
    if (it == m_roles.end())
        it = m_roles.insert(serverId, demoRoles(serverId));
    return *it;
}

std::optional<StoredRole> ChannelRoleStore::role(const QString &serverId, const QString &roleId) {
    for (const StoredRole &stored : rolesOf(serverId))
        if (stored.id() == roleId)
            return stored;
    return std::nullopt;
}

QString ChannelRoleStore::newRoleId() { return QString::number(m_nextRoleId++); }

QString ChannelRoleStore::creatorOf(const QString &serverId) const {
    for (const auto &value : *channelServers(m_context))
        if (value.toObject().value("id").toString() == serverId)
            return value.toObject().value("createUser").toString();
    return {};
}

// The owner holds the staff roles, the demo member moderates the second server, and the made-up
// members ("19001" and on) hold a spread of roles.
QStringList ChannelRoleStore::defaultRoles(const QString &serverId, const QString &userId) {
    const QList<StoredRole> roles = demoRoles(serverId);
    const QString everyone = roles.last().id();
    if (userId == creatorOf(serverId))
        return {roles[0].id(), roles[1].id(), roles[2].id(), roles[4].id(), everyone};
    if (serverId == QStringLiteral("20002") && userId == QStringLiteral("10001"))
        return {roles[1].id(), everyone};
    QStringList held;
    const int n = userId.toInt() - 19000;
    if (n > 0 && n <= 1000)
        for (int r = 1; r < roles.size() - 1; ++r)
            if ((n + r) % (r + 2) == 0)
                held.append(roles[r].id());
    held.append(everyone);
    return held;
}

QStringList ChannelRoleStore::heldBy(const QString &serverId, const QString &userId) {
    auto &holders = m_held[serverId];
    if (!holders.contains(userId))
        holders.insert(userId, defaultRoles(serverId, userId));
    const QStringList assigned = holders.value(userId);
    QStringList held;
    for (const StoredRole &stored : rolesOf(serverId))
        if (assigned.contains(stored.id()))
            held.append(stored.id());
    return held;
}

void ChannelRoleStore::assign(const QString &serverId, const QString &userId, const QStringList &roleIds) {
    m_held[serverId].insert(userId, roleIds);
}

bool ChannelRoleStore::holds(const QString &serverId, const QString &userId, const QString &key) {
    if (userId == creatorOf(serverId))
        return true;
    QString permissionId;
    for (const auto &group : catalogue())
        for (const auto &permission : group.permissions)
            if (permission.key == key)
                permissionId = permission.id;
    const QStringList held = heldBy(serverId, userId);
    for (const StoredRole &stored : rolesOf(serverId))
        if ((stored.isEveryone() || held.contains(stored.id())) && stored.granted.contains(permissionId))
            return true;
    return false;
}

std::shared_ptr<ChannelRoleStore> channelRoleStore(DevContext &context) {
    static QHash<const DevContext *, std::shared_ptr<ChannelRoleStore>> stores;
    auto &store = stores[&context];
    if (!store)
        store = std::make_shared<ChannelRoleStore>(context);
    return store;
}

QJsonObject channelRoleJson(const StoredRole &role) { return role.role; }

QString serverOfGroup(DevContext &context, const QString &groupId) {
    return serverWhere(context,
                       [&groupId](const QJsonObject &group) { return group.value("id").toString() == groupId; });
}

QString serverOfChannel(DevContext &context, const QString &channelId) {
    return serverWhere(context, [&channelId](const QJsonObject &group) {
        for (const auto &son : group.value("channelSons").toArray())
            if (son.toObject().value("id").toString() == channelId)
                return true;
        return false;
    });
}

std::optional<test::FakeReply> refuseWithout(DevContext &context, const QString &serverId, const QString &userId,
                                             const QString &key) {
    if (channelRoleStore(context)->holds(serverId, userId, key))
        return std::nullopt;
    return test::FakeReply::fail(403, QStringLiteral("没有权限执行此操作"));
}

} // namespace kivo::dev

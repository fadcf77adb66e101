#pragma once

#include "dev_context.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kivo::dev {

// A role of a demo server: its record without permissions, and the ids of the permissions it holds.
struct StoredRole {
    QJsonObject role; // id, roleName, roleColor, roleColorType, roleMark
    QSet<QString> granted;

    QString id() const { return role.value(QStringLiteral("id")).toString(); }
    bool isEveryone() const { return role.value(QStringLiteral("roleMark")).toString() == QStringLiteral("all"); }
};

// The one place that knows the demo servers' roles and who holds them. The roles page edits the
// roles, the change-role dialog the holders; the member lists, the override picker, the permission
// map and every permission check read them, so all of them agree.
class ChannelRoleStore {
public:
    explicit ChannelRoleStore(DevContext &context);

    // The server's roles in display order, made on first use.
    QList<StoredRole> &rolesOf(const QString &serverId);
    std::optional<StoredRole> role(const QString &serverId, const QString &roleId);
    QString newRoleId();

    // The ids of the roles the user holds, in display order; roles deleted since are gone.
    QStringList heldBy(const QString &serverId, const QString &userId);
    void assign(const QString &serverId, const QString &userId, const QStringList &roleIds);

    // Whether the user holds the permission key in the server: its creator holds every one, any
    // other member what its roles (the everyone role included) grant.
    bool holds(const QString &serverId, const QString &userId, const QString &key);

private:
    QString creatorOf(const QString &serverId) const;
    QStringList defaultRoles(const QString &serverId, const QString &userId);

    DevContext &m_context;
    QMap<QString, QList<StoredRole>> m_roles;
    QMap<QString, QMap<QString, QStringList>> m_held; // server id -> user id -> role ids
    int m_nextRoleId = 71001;
};

std::shared_ptr<ChannelRoleStore> channelRoleStore(DevContext &context);

// The role as the role lists read it.
QJsonObject channelRoleJson(const StoredRole &role);

// The server that a group or a channel belongs to; empty when none does.
QString serverOfGroup(DevContext &context, const QString &groupId);
QString serverOfChannel(DevContext &context, const QString &channelId);

// The refusal for a caller without the permission key in the server, or nothing when it holds it.
std::optional<test::FakeReply> refuseWithout(DevContext &context, const QString &serverId, const QString &userId,
                                             const QString &key);

} // namespace kivo::dev

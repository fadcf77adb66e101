#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo::dev {

struct DemoRole {
    QString id;
    QString name;
    QString color;
    QString colorType;
    QString mark;
};

// Every demo server has the same roles: the owner's in a gradient, then coloured custom roles, and
// everyone's plain role last.
inline QList<DemoRole> demoRolesOf(const QString &channelId) {
    return {{"r1-" + channelId, QStringLiteral("所有者"), "#FF6B6BFF,#FFD93DFF", "gradient", "custom"},
            {"r2-" + channelId, QStringLiteral("管理员"), "#4DA3FFFF", "single", "custom"},
            {"r4-" + channelId, QStringLiteral("主播"), "#E91E63FF", "single", "custom"},
            {"r5-" + channelId, QStringLiteral("活跃玩家"), "#3BA55CFF", "single", "custom"},
            {"r6-" + channelId, QStringLiteral("赞助者"), "#9C27B0FF,#2196F3FF", "gradient", "custom"},
            {"r3-" + channelId, QStringLiteral("成员"), "#DEFAULT", "single", "all"}};
}

inline QJsonObject demoRoleJson(const DemoRole &role) {
    return {{"id", role.id},
            {"roleName", role.name},
            {"roleColor", role.color},
            {"roleMark", role.mark},
            {"roleColorType", role.colorType}};
}

} // namespace kivo::dev

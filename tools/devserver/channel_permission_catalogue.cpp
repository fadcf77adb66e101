#include "channel_permission_catalogue.h"

#include <QJsonArray>

namespace kivo::dev {

QList<CatalogueGroup> catalogue() {
    return {
        {"60001",
         QStringLiteral("常规权限"),
         {{"61001", "edit_channel", QStringLiteral("管理服务器"), QStringLiteral("修改服务器、分组和频道的基本设置")},
          {"61002", "delete_channel", QStringLiteral("删除频道"), QStringLiteral("删除服务器内的分组和频道")},
          {"61003", "edit_role", QStringLiteral("管理角色"), QStringLiteral("创建、编辑角色并为成员分配角色")}}},
        {"60002",
         QStringLiteral("成员权限"),
         {{"61004", "create_invite", QStringLiteral("创建邀请"), QStringLiteral("邀请好友加入服务器")},
          {"61005", "repeal_invite", QStringLiteral("撤销邀请"), QStringLiteral("撤销服务器的邀请链接")},
          {"61006", "delete_user", QStringLiteral("移除成员"), QStringLiteral("将成员移出服务器")}}},
        {"60003",
         QStringLiteral("文字频道权限"),
         {{"61007", "add_message", QStringLiteral("发送消息"), QStringLiteral("在文字频道中发送消息")}}},
    };
}

QJsonObject catalogueJson(const CatalogueGroup &group) {
    QJsonArray permissions;
    for (const auto &p : group.permissions)
        permissions.append(QJsonObject{{"id", p.id},
                                       {"permissionsGroupId", group.id},
                                       {"permissionsTitle", p.title},
                                       {"permissionsSubtitle", p.subtitle},
                                       {"permissionsKey", p.key}});
    return {{"id", group.id}, {"groupName", group.name}, {"channelPermissions", permissions}};
}

} // namespace kivo::dev

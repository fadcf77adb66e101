#pragma once

#include "models/channel/channel_user_setting.h"

#include <QList>
#include <QWidget>

namespace kivo {

class PopupOverlay;
class RoleTag;

// A member's roles: up to three tags, then a "+N" pill that shows every role on hover.
class MemberRoleCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownTags = 3;

    explicit MemberRoleCell(const QList<member_settings::ChannelUserRole> &roles, QWidget *parent = nullptr);

    QList<RoleTag *> tags() const { return m_tags; }
    // The pill's popup; null with three roles or fewer.
    PopupOverlay *morePopup() const { return m_more; }
    QString moreText() const;

    // The role tag of the cell; `fixedWidth` for the popup's 100-pixel tags.
    static RoleTag *roleTag(const ChannelRole &role, bool fixedWidth, QWidget *parent);
    // The popup's card: "所有角色" over every role.
    static QWidget *allRolesCard(const QList<member_settings::ChannelUserRole> &roles);

private:
    QList<RoleTag *> m_tags;
    PopupOverlay *m_more = nullptr;
    int m_hidden = 0;
};

} // namespace kivo

#include "pages/channel/settings/settings_action_menu.h"

#include "overlay/overlay_host.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QCursor>
#include <QPainter>

namespace kivo {

namespace {

class DisabledEntry : public QWidget {
public:
    DisabledEntry(const QString &icon, const QString &text, QWidget *parent) : QWidget(parent), m_icon(icon) {
        setAccessibleName(text);
        setEnabled(false);
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QColor color = ThemeHelper::disabledColor();
        IconFont::paint(painter, QRectF(16, (height() - 18) / 2.0, 18, 18), m_icon, color);
        QFont f = font();
        f.setPixelSize(14);
        painter.setFont(f);
        painter.setPen(color);
        painter.drawText(QRect(44, 0, width() - 54, height()), Qt::AlignLeft | Qt::AlignVCenter, accessibleName());
    }

private:
    QString m_icon;
};

} // namespace

QList<SettingsMenuItem> memberMenuItems(const std::optional<ChannelPermission> &permission,
                                        std::function<void()> changeRole, std::function<void()> kick) {
    QList<SettingsMenuItem> items;
    if (permission && permission->hasAnyPower({QStringLiteral("edit_role")}))
        items.append({QStringLiteral("edit"), QStringLiteral("更改角色"), true, false, std::move(changeRole)});
    if (permission && permission->hasAnyPower({QStringLiteral("delete_user")}))
        items.append({QStringLiteral("person_remove"), QStringLiteral("踢出服务器"), true, true, std::move(kick)});
    if (items.isEmpty())
        items.append({QStringLiteral("block"), QStringLiteral("无权限"), false, false, {}});
    return items;
}

QList<SettingsMenuItem> inviteMenuItems(const std::optional<ChannelPermission> &permission, bool revoked,
                                        std::function<void()> showRecords, std::function<void()> revoke) {
    QList<SettingsMenuItem> items{
        {QStringLiteral("history"), QStringLiteral("受邀人记录"), true, false, std::move(showRecords)}};
    if (permission && permission->hasAnyPower({QStringLiteral("repeal_invite")}))
        items.append({QStringLiteral("block"), QStringLiteral("作废"), !revoked, true, std::move(revoke)});
    return items;
}

QList<QWidget *> buildSettingsMenu(CustomContextMenu *menu, const QList<SettingsMenuItem> &items) {
    QList<QWidget *> rows;
    for (const SettingsMenuItem &item : items) {
        if (item.enabled)
            rows.append(new ContextMenuEntry(item.icon, item.text, item.action, menu, item.destructive));
        else
            rows.append(new DisabledEntry(item.icon, item.text, menu ? menu->panel() : nullptr));
    }
    return rows;
}

void openSettingsMenu(QWidget *context, const QList<SettingsMenuItem> &items, int width) {
    OverlayHost *host = overlayHostFor(context);
    if (!host)
        return;
    auto builder = [items](CustomContextMenu *menu) { return buildSettingsMenu(menu, items); };
    auto *menu = new CustomContextMenu(context, builder, host->mapFromGlobal(QCursor::pos()), width);
    menu->open();
}

} // namespace kivo

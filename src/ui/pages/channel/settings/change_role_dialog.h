#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/channel/channel_role.h"
#include "models/channel/channel_user_setting.h"
#include "utils/task_scope.h"

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class AppButton;
class RoleHoverContainer;
class TextButton;

// Picks the roles of one member and saves them; `onSaved` runs after a successful save, even when the
// dialog was dismissed meanwhile, since the member's roles have changed either way.
class ChangeRoleDialog : public OverlayDialog {
    Q_OBJECT
public:
    ChangeRoleDialog(QWidget *context, ApiService &api, QString channelId,
                     const member_settings::ChannelUserSetting &member, const QList<ChannelRole> &roles,
                     std::function<void()> onSaved);

    // In insertion order: the member's roles first, then those ticked since.
    const QStringList &selection() const { return m_selection; }
    bool isSaving() const { return m_saving; }
    QList<RoleHoverContainer *> roleRows() const { return m_rows; }
    QList<QCheckBox *> checkBoxes() const { return m_checks; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }

    void toggle(const QString &roleId);
    void save();

private:
    static QCoro::Task<void> runSave(ChangeRoleDialog *self, ApiService *api, QString channelId, QString userId,
                                     QStringList roleIds, std::function<void()> onSaved);
    void setSaving(bool saving);
    void syncChecks();

    ApiService &m_api;
    QString m_channelId;
    QString m_userId;
    QStringList m_roleIds; // of the rows, in row order
    QStringList m_selection;
    bool m_saving = false;
    std::function<void()> m_onSaved;
    QList<RoleHoverContainer *> m_rows;
    QList<QCheckBox *> m_checks;
    AppButton *m_confirm = nullptr;
    TextButton *m_cancel = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "api/channel/channel_son_group_api.h"
#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <functional>

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class TextButton;

// Adds a group to a server. Closes with true after a successful request (onSuccess has run), with
// false from "取消", without a result from a tap outside.
class CreateGroupDialog : public OverlayDialog {
    Q_OBJECT
public:
    CreateGroupDialog(QWidget *context, ApiService &api, QString channelId, std::function<void()> onSuccess);

    AppTextField *nameField() const { return m_name; }
    AppButton *confirmButton() const { return m_confirm; }
    TextButton *cancelButton() const { return m_cancel; }
    bool isLoading() const { return m_loading; }

    void handleConfirm();

private:
    void setLoading(bool loading);

    ApiService &m_api;
    ChannelSonGroupApi m_groups;
    QString m_channelId;
    std::function<void()> m_onSuccess;
    AppTextField *m_name = nullptr;
    AppButton *m_confirm = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_loading = false;
    TaskScope m_tasks;
};

} // namespace kivo

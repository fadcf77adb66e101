#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class TextButton;
class Toaster;

// Creates a database of a server: its name and the hosts allowed to connect ("%" for any), checked only when
// "创建" is pressed and sent as typed. A refused creation keeps the dialog open with the entries; a tap outside
// does not close it.
class CreateDatabaseDialog : public OverlayDialog {
    Q_OBJECT
public:
    static CreateDatabaseDialog *show(QWidget *context, ApiService &api, Toaster &toasts,
                                      std::function<void()> onSuccess, const QString &serverId);

    CreateDatabaseDialog(QWidget *context, ApiService &api, Toaster &toasts, std::function<void()> onSuccess,
                         QString serverId);

    AppTextField *nameField() const { return m_name; }
    AppTextField *remoteField() const { return m_remote; }
    QLabel *nameError() const { return m_nameError; }
    QLabel *remoteError() const { return m_remoteError; }
    AppButton *createButton() const { return m_create; }
    TextButton *cancelButton() const { return m_cancel; }
    bool isCreating() const { return m_creating; }

    void submit();

private:
    static QCoro::Task<void> runCreate(CreateDatabaseDialog *self, ApiService *api, Toaster *toasts, QString serverId,
                                       QString name, QString remote, std::function<void()> onSuccess);
    void setCreating(bool creating);

    ApiService &m_api;
    Toaster &m_toasts;
    std::function<void()> m_onSuccess;
    QString m_serverId;
    AppTextField *m_name = nullptr;
    AppTextField *m_remote = nullptr;
    QLabel *m_nameError = nullptr;
    QLabel *m_remoteError = nullptr;
    AppButton *m_create = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_creating = false;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/cloud/server_backup.h"
#include "utils/task_scope.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QCheckBox;

namespace kivo {

class ApiService;
class AppButton;
class TextButton;
class Toaster;

// Asks before a backup is restored, optionally deleting every file first. Once the API server accepts the restore
// the dialog closes; the server's live state shows the restore from then on.
class RestoreBackupDialog : public OverlayDialog {
    Q_OBJECT
public:
    RestoreBackupDialog(QWidget *context, ApiService &api, Toaster &toasts, cloud::ServerBackup backup,
                        QString serverId);

    // Opens the dialog and returns at once.
    static RestoreBackupDialog *show(QWidget *context, ApiService &api, Toaster &toasts,
                                     const cloud::ServerBackup &backup, const QString &serverId);

    bool truncate() const { return m_truncate; }
    bool isRestoring() const { return m_restoring; }
    QWidget *truncateRow() const { return m_row; }
    QCheckBox *truncateBox() const { return m_box; }
    AppButton *restoreButton() const { return m_restore; }
    TextButton *cancelButton() const { return m_cancel; }

    void confirm();

protected:
private:
    QCoro::Task<void> restore();
    void setTruncate(bool truncate);
    void setRestoring(bool restoring);

    ApiService &m_api;
    Toaster &m_toasts;
    cloud::ServerBackup m_backup;
    QString m_serverId;
    bool m_truncate = false;
    bool m_restoring = false;
    QWidget *m_row;
    QCheckBox *m_box;
    AppButton *m_restore;
    TextButton *m_cancel;
    TaskScope m_tasks;
};

} // namespace kivo

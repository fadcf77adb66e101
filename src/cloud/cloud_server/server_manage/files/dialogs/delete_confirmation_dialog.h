#pragma once

#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QListView;

namespace kivo {
class ApiService;
class AppButton;
class TextButton;
} // namespace kivo

namespace kivo::cloud {

// One entry the user chose to delete, as the dialog reads it.
struct DeleteEntry {
    QString name;
    bool isFolder = false;
};

// Asks before deleting entries of one folder, deletes them and shows a failure inside itself. A click outside
// closes it at any time; a deletion that succeeds after that still runs `onDeleted`.
class DeleteConfirmationDialog : public OverlayDialog {
    Q_OBJECT
public:
    DeleteConfirmationDialog(QWidget *context, ApiService &api, QString serverId, QString path,
                             QList<DeleteEntry> files, std::function<void()> onDeleted);

    // true after a deletion, false after "取消", nothing when closed by a click outside.
    static QCoro::Task<std::optional<bool>> show(QWidget *context, ApiService *api, QString serverId, QString path,
                                                 QList<DeleteEntry> files, std::function<void()> onDeleted);

    QString question() const;
    QString errorText() const;
    bool isDeleting() const { return m_deleting; }
    AppButton *deleteButton() const { return m_delete; }
    TextButton *cancelButton() const { return m_cancel; }
    // The entries of a several-entry deletion; none for one entry.
    QListView *entryList() const { return m_list; }

    void confirm();

private:
    static QCoro::Task<void> runDelete(DeleteConfirmationDialog *self, TaskScope::Life life, ApiService *api,
                                       QString serverId, QString path, QStringList names,
                                       std::function<void()> onDeleted);
    void setDeleting(bool deleting);
    void setError(const QString &error);
    QWidget *entryBox();

    ApiService &m_api;
    QString m_serverId;
    QString m_path;
    QList<DeleteEntry> m_files;
    std::function<void()> m_onDeleted;
    QLabel *m_question = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_errorBox = nullptr;
    AppButton *m_delete = nullptr;
    TextButton *m_cancel = nullptr;
    bool m_deleting = false;
    TaskScope m_tasks;
};

} // namespace kivo::cloud

#pragma once

#include "models/cloud/server_backup.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace kivo {

class BusySpinner;
class CustomTooltip;
class IconButton;
class ThemedIcon;

// One backup of the backups page: its icon, name, size and time, and the round actions restore, download, lock
// and (for an unlocked backup) delete. The lock and delete actions give way to a spinner while their request runs.
class BackupCard : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const cloud::ServerBackup &)>;
    struct Actions {
        Action restore;
        Action download;
        Action toggleLock;
        Action remove;
    };

    BackupCard(const cloud::ServerBackup &backup, Actions actions, QWidget *parent = nullptr);

    const cloud::ServerBackup &backup() const { return m_backup; }
    void setBackup(const cloud::ServerBackup &backup);
    void setLocking(bool locking);
    void setDeleting(bool deleting);

    QString nameText() const;
    QString sizeText() const;
    QString timeText() const;
    // The icon shown: an orange lock for a locked backup, else a green backup icon.
    ThemedIcon *icon() const;
    // The round actions in their order; the delete button is null for a locked backup.
    QList<IconButton *> buttons() const;
    IconButton *restoreButton() const { return m_restore; }
    IconButton *downloadButton() const { return m_download; }
    IconButton *lockButton() const { return m_lock; }
    IconButton *deleteButton() const { return m_backup.is_locked ? nullptr : m_delete; }
    QString tooltipOf(IconButton *button) const;
    bool isLockBusy() const;
    bool isDeleteBusy() const;

private:
    void refresh();

    cloud::ServerBackup m_backup;
    Actions m_actions;
    ThemedIcon *m_icon;
    QLabel *m_name;
    QLabel *m_size;
    QLabel *m_time;
    IconButton *m_restore;
    IconButton *m_download;
    IconButton *m_lock;
    CustomTooltip *m_lockTip;
    BusySpinner *m_lockSpinner;
    IconButton *m_delete;
    BusySpinner *m_deleteSpinner;
    bool m_locking = false;
    bool m_deleting = false;
};

} // namespace kivo

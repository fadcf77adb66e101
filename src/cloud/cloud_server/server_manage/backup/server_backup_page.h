#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/server_backup.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace kivo {

class AppButton;
class BackupCard;
class LoadStateView;

// The backups of one server: the list with restore, download, lock and delete per backup, and a bar with the count
// against the plan's limit and "新建备份". A plan without backups points to the upgrade page instead.
class ServerBackupPage : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QList<cloud::ServerBackup>>(QString serverId)>;
    enum class View { loading, error, empty, list };

    // `fetch`: how the list is loaded; absent: from the API server.
    ServerBackupPage(ServerManageServices services, QString serverId, Fetch fetch = {}, QWidget *parent = nullptr);

    // "name_YYYY-MM-DD.zip", from the creation date as the record holds it.
    static QString downloadFileName(const cloud::ServerBackup &backup);

    View view() const;
    int backupLimit() const;
    QList<BackupCard *> cards() const { return m_rows.rows(); }
    BackupCard *card(const QString &uuid) const;
    QWidget *bottomBar() const { return m_bar; }
    QLabel *countLabel() const { return m_count; }
    AppButton *newBackupButton() const { return m_newBackup; }
    QLabel *errorLabel() const;
    QWidget *retryButton() const;
    QLabel *emptyHint() const;
    QWidget *upgradeButton() const;

    void loadBackups();
    void createBackup();
    void restoreBackup(const cloud::ServerBackup &backup);
    void downloadBackup(const cloud::ServerBackup &backup);
    void toggleBackupLock(const cloud::ServerBackup &backup);
    void confirmDelete(const cloud::ServerBackup &backup);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> create();
    QCoro::Task<void> download(cloud::ServerBackup backup);
    QCoro::Task<void> toggleLock(cloud::ServerBackup backup);
    static QCoro::Task<void> remove(QPointer<ServerBackupPage> self, ApiService *api, QString serverId,
                                    cloud::ServerBackup backup);
    void refresh();
    void syncRows();
    void placeBar();
    QWidget *buildBar();

    ServerManageServices m_services;
    QString m_serverId;
    Fetch m_fetch;
    QList<cloud::ServerBackup> m_backups;
    QSet<QString> m_deletingIds;
    QSet<QString> m_lockingIds;

    LoadStateView *m_area = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    KeyedRows<BackupCard *> m_rows;
    QWidget *m_bar = nullptr;
    QLabel *m_count = nullptr;
    AppButton *m_newBackup = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

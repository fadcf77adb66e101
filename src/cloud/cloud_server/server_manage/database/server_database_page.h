#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/server_database.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace kivo {

class AppButton;
class DatabaseCard;
class LoadStateView;

// The databases of one server: a card per database with its details and deletion, the creation dialog behind the
// bottom bar, and the way to the upgrade page for a server that may hold none. Only the latest load's reply is
// applied, so an older load cannot bring back a database deleted meanwhile.
class ServerDatabasePage : public QWidget {
    Q_OBJECT
public:
    ServerDatabasePage(ServerManageServices services, QString serverId, QWidget *parent = nullptr);

    enum class View { loading, error, empty, list };
    View view() const;
    bool isLoading() const;
    const QList<cloud::ServerDatabase> &databases() const { return m_databases; }
    QList<DatabaseCard *> cards() const { return m_rows.rows(); }
    DatabaseCard *card(const QString &databaseId) const;
    bool isDeleting(const QString &databaseId) const { return m_deleting.contains(databaseId); }
    QLabel *errorText() const;
    QLabel *emptyHint() const;
    QWidget *upgradeButton() const;
    QWidget *bottomBar() const { return m_bar; }
    QLabel *countText() const { return m_count; }
    AppButton *createButton() const { return m_create; }

    // Completes when this load has ended (applied or superseded).
    QCoro::Task<void> loadDatabases();
    void deleteDatabase(const cloud::ServerDatabase &database);
    void openCreateDialog();
    void openDetails(const cloud::ServerDatabase &database);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> runDelete(QString databaseId, QString name);
    qint64 limit() const;
    void reload();
    void refresh();
    QWidget *buildBar();
    void placeBar();

    ServerManageServices m_services;
    QString m_serverId;
    QList<cloud::ServerDatabase> m_databases;
    QSet<QString> m_deleting;
    KeyedRows<DatabaseCard *> m_rows;

    LoadStateView *m_area = nullptr;
    QWidget *m_listView = nullptr;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_count = nullptr;
    AppButton *m_create = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

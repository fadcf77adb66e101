#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/server_port.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace kivo {

class LoadStateView;
class PortCard;

// The network allocations of one server: copy the address or the port, keep a note on each and choose the default.
class ServerPortPage : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, error, list };

    ServerPortPage(ServerManageServices services, QString serverId, QWidget *parent = nullptr);

    View view() const;
    QList<PortCard *> cards() const { return m_rows.rows(); }
    PortCard *card(qint64 id) const;
    QLabel *errorLabel() const;
    QWidget *retryButton() const;
    QString savedNote(qint64 id) const { return m_savedNotes.value(id); }

    void loadPorts();
    void setDefaultPort(const cloud::ServerPort &port);
    // Sends the note unless it is the saved one or the one already on its way.
    void updatePortNotes(const cloud::ServerPort &port, const QString &text);
    void copy(const QString &value);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> setDefault(cloud::ServerPort port);
    QCoro::Task<void> saveNote(cloud::ServerPort port, QString text);
    void syncRows();

    ServerManageServices m_services;
    QString m_serverId;
    QList<cloud::ServerPort> m_ports;
    QHash<qint64, QString> m_savedNotes;
    QHash<qint64, QString> m_sendingNotes; // the text of a note request that runs, per allocation
    std::optional<qint64> m_settingDefaultId;

    LoadStateView *m_area = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    KeyedRows<PortCard *> m_rows;
    TaskScope m_tasks;
};

} // namespace kivo

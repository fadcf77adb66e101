#pragma once

#include "models/sys/process.h"
#include "services/user/session_services.h"
#include "utils/task_scope.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace kivo {

class ApiService;
class ProcessService;
class SignedInUser;

// While a user is signed in, reports every 30 s which of the programs the server named are running.
class UserProcessService : public QObject, public SessionProcessMonitor {
    Q_OBJECT
public:
    // Null processes: the system's.
    UserProcessService(ApiService &api, ProcessService *processes, SignedInUser &user, QObject *parent = nullptr);
    ~UserProcessService() override;

    // Nothing while signed out. Fetches the known programs, reports once, then every interval.
    QCoro::Task<void> startMonitoring() override;
    void stopMonitoring() override;
    bool isMonitoring() const { return m_timer.isActive(); }

    // One report of the current processes; never fails.
    QCoro::Task<void> updateProcessList();

    // The report for these processes: one entry per known name, with the rules for Minecraft and the
    // music players.
    static QList<ProcessSubmitData> buildReport(const QList<ServerProcessInfo> &known,
                                                const QList<ProcessInfo> &processes);

    void setIntervalMs(int ms) { m_timer.setInterval(ms); }
    static constexpr int kIntervalMs = 30000;

private:
    ApiService &m_api;
    ProcessService *m_processes;
    SignedInUser &m_user;
    QList<ServerProcessInfo> m_known;
    QTimer m_timer;
    // Bumped by stopMonitoring so a start still waiting for the server does not arm the timer afterwards.
    quint64 m_generation = 0;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "services/local/platform_service.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

namespace kivo {

namespace platform {
class AutoStart;
}
class DatabaseService;
class SessionInvitationServer;
class SessionProcessMonitor;

// The desktop implementation of the platform operations (the one `platformService` of the app).
class DesktopPlatformService : public QObject, public PlatformService {
    Q_OBJECT
public:
    explicit DesktopPlatformService(QObject *parent = nullptr);

    // WebSocket, conversation database, running-program monitor, invitation server; the first failure
    // is passed on and the later steps do not run. A step left unset is skipped.
    QCoro::Task<void> initialize() override;
    QCoro::Task<bool> setAutoLaunch(bool enabled) override;
    QCoro::Task<bool> isAutoLaunchEnabled() override;
    QCoro::Task<void> downloadFile(CancelToken *cancelToken, QString fileName, CompleteCallback onComplete,
                                   ErrorCallback onError, ProgressCallback onProgress, QString url) override;

    // Downloads to `path` through a temporary file beside it, renamed only on success: a failed or
    // cancelled download leaves no partial file and keeps an existing one.
    QCoro::Task<void> downloadTo(CancelToken *cancelToken, QUrl url, QString path, CompleteCallback onComplete,
                                 ErrorCallback onError, ProgressCallback onProgress);

    // The save dialog ("保存文件", suggested name) -> the chosen path, "" when cancelled. Set by the UI.
    using SaveFilePicker = std::function<QCoro::Task<QString>(QString title, QString suggestedName)>;
    void setSaveFilePicker(SaveFilePicker picker) { m_pickSaveFile = std::move(picker); }
    // The start of the app-wide WebSocket (WebSocketService::init); must not fail.
    void setWebSocketStart(std::function<QCoro::Task<void>()> start) { m_startWebSocket = std::move(start); }

    // The services of the steps; start-up hands in the app's, tests their own.
    void setDatabase(DatabaseService *database) { m_database = database; }
    void setProcessMonitor(SessionProcessMonitor *monitor) { m_monitor = monitor; }
    void setInvitationServer(SessionInvitationServer *server) { m_server = server; }
    void setAutoStart(platform::AutoStart *autoStart) { m_autoStart = autoStart; }
    void setProgramPath(const QString &path) { m_programPath = path; }
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }

private:
    platform::AutoStart &autoStart() const;
    QString programPath() const;

    SaveFilePicker m_pickSaveFile;
    std::function<QCoro::Task<void>()> m_startWebSocket;
    DatabaseService *m_database = nullptr;
    SessionProcessMonitor *m_monitor = nullptr;
    SessionInvitationServer *m_server = nullptr;
    platform::AutoStart *m_autoStart = nullptr;
    QString m_programPath;
    int m_stallTimeoutMs = 30000;
    QNetworkAccessManager m_network;
};

} // namespace kivo

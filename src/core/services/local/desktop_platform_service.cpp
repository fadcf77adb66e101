#include "services/local/desktop_platform_service.h"

#include "platform/auto_start.h"
#include "services/local/cancel_token.h"
#include "services/local/database_service.h"
#include "services/user/session_services.h"
#include "utils/reply_wait.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

namespace kivo {

DesktopPlatformService::DesktopPlatformService(QObject *parent) : QObject(parent) {}

QCoro::Task<void> DesktopPlatformService::initialize() {
    if (m_startWebSocket) {
        auto starting = m_startWebSocket();
        co_await starting;
    }
    if (m_database)
        co_await m_database->initialize();
    if (m_monitor)
        co_await m_monitor->startMonitoring();
    if (m_server)
        co_await m_server->start();
}

platform::AutoStart &DesktopPlatformService::autoStart() const {
    return m_autoStart ? *m_autoStart : platform::AutoStart::system();
}

QString DesktopPlatformService::programPath() const {
    return m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
}

QCoro::Task<bool> DesktopPlatformService::setAutoLaunch(bool enabled) {
    co_return autoStart().setEnabled(enabled, programPath());
}

QCoro::Task<bool> DesktopPlatformService::isAutoLaunchEnabled() { co_return autoStart().isEnabled(); }

QCoro::Task<void> DesktopPlatformService::downloadFile(CancelToken *cancelToken, QString fileName,
                                                       CompleteCallback onComplete, ErrorCallback onError,
                                                       ProgressCallback onProgress, QString url) {
    QPointer<CancelToken> token(cancelToken);
    if (!m_pickSaveFile) {
        qWarning("downloadFile: no save dialog installed");
        co_return;
    }
    auto picking = m_pickSaveFile(QStringLiteral("保存文件"), fileName);
    const QString path = co_await picking;
    if (path.isEmpty())
        co_return;
    auto downloading =
        downloadTo(token, QUrl(url), path, std::move(onComplete), std::move(onError), std::move(onProgress));
    co_await downloading;
}

QCoro::Task<void> DesktopPlatformService::downloadTo(CancelToken *cancelToken, QUrl url, QString path,
                                                     CompleteCallback onComplete, ErrorCallback onError,
                                                     ProgressCallback onProgress) {
    QPointer<CancelToken> token(cancelToken);
    const QString cancelledText = QStringLiteral("下载已取消");
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        onError(QStringLiteral("无效的下载地址"));
        co_return;
    }
    if (token && token->isCancelled()) {
        onError(cancelledText);
        co_return;
    }
    QSaveFile file(path); // writes beside the target; only commit() replaces it
    if (!file.open(QIODevice::WriteOnly)) {
        onError(file.errorString());
        co_return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallTimeoutMs); // restarts with every received byte
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_network.get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    bool cancelled = false;
    bool writeFailed = false;
    QNetworkReply *raw = reply.get();
    connect(raw, &QNetworkReply::readyRead, raw, [&] {
        if (file.write(raw->readAll()) < 0) {
            writeFailed = true;
            raw->abort();
        }
    });
    connect(raw, &QNetworkReply::downloadProgress, raw, [&](qint64 received, qint64 total) {
        if (onProgress)
            onProgress(received, total);
    });
    QMetaObject::Connection cancelConnection;
    if (token) {
        cancelConnection = connect(token, &CancelToken::cancelled, raw, [&] {
            cancelled = true;
            raw->abort();
        });
    }

    ReplyWait waiting(raw);
    co_await waiting;
    // The handlers above point into this frame; none may run after it ends.
    disconnect(cancelConnection);
    disconnect(raw, nullptr, raw, nullptr);

    if (cancelled) {
        file.cancelWriting();
        onError(cancelledText);
    } else if (writeFailed) {
        const QString error = file.errorString();
        file.cancelWriting();
        onError(error);
    } else if (raw->error() != QNetworkReply::NoError) {
        file.cancelWriting();
        onError(raw->errorString());
    } else if (file.write(raw->readAll()) < 0 || !file.commit()) {
        onError(file.errorString());
    } else {
        onComplete();
    }
}

} // namespace kivo

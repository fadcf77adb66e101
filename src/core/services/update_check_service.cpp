#include "services/update_check_service.h"

#include "api/sys/sys_version_api.h"
#include "build_settings.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/reply_wait.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>

namespace kivo {

namespace {
void requireSafeVersion(const QString &version) {
    if (!UpdateCheckService::isSafeVersion(version))
        throw std::runtime_error(QStringLiteral("无效的版本号: %1").arg(version).toStdString());
}
} // namespace

UpdateCheckService::UpdateCheckService(ApiService &api, QString appVersion)
    : m_api(api), m_appVersion(std::move(appVersion)), m_checkTimeoutMs(SysVersionApi::kCheckTimeoutMs) {}

QString UpdateCheckService::currentVersion() { return QString::fromUtf8(build::kAppVersion); }

QCoro::Task<VersionCheckResult> UpdateCheckService::checkUpdate() {
    SysVersionApi api(m_api);
    api.setCheckTimeoutMs(m_checkTimeoutMs);
    auto checking = api.checkUpdate(m_appVersion);
    co_return co_await checking;
}

bool UpdateCheckService::isSafeVersion(const QString &version) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(version).hasMatch();
}

QUrl UpdateCheckService::downloadUrl(const QString &version) const {
    requireSafeVersion(version);
    QUrl url(m_api.baseUrl() + QStringLiteral("/sysVersion/appDownload"));
    const QueryParams query{{QStringLiteral("appVersion"), version}};
    url.setQuery(ApiService::encodedQuery(query), QUrl::StrictMode);
    return url;
}

QString UpdateCheckService::installerPath(const QString &version, const QString &tempFolder) {
    requireSafeVersion(version);
    return QDir(tempFolder).filePath(QStringLiteral("KivoTemp/kivo_update_%1.exe").arg(version));
}

QCoro::Task<void> UpdateCheckService::downloadInstaller(QUrl url, QString path, ProgressCallback onProgress) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error(QStringLiteral("无法创建目录: %1").arg(QFileInfo(path).absolutePath()).toStdString());
    QSaveFile file(path); // a failed download keeps no partial installer
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());

    QNetworkRequest request(url);
    request.setTransferTimeout(m_stallTimeoutMs); // restarts with every received byte
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_network.get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *raw = reply.get();
    bool writeFailed = false;
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
        if (file.write(raw->readAll()) < 0) {
            writeFailed = true;
            raw->abort();
        }
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [&](qint64 received, qint64 total) {
        if (onProgress)
            onProgress(received, total);
    });
    ReplyWait waiting(raw);
    co_await waiting;
    // The handlers point into this frame; none may run after it ends.
    QObject::disconnect(raw, nullptr, raw, nullptr);

    if (writeFailed) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw std::runtime_error(error.toStdString());
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError || status != 200) {
        file.cancelWriting();
        if (raw->error() == QNetworkReply::OperationCanceledError || raw->error() == QNetworkReply::TimeoutError)
            throw NetworkError(QStringLiteral("网络请求超时"));
        if (status != 0 && status != 200)
            throw NetworkError(QStringLiteral("网络请求失败，状态码: ") + QString::number(status));
        throw NetworkError(raw->errorString());
    }
    if (file.write(raw->readAll()) < 0 || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace kivo

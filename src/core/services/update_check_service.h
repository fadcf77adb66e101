#pragma once

#include "models/sys/version_check_result.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Asks the API server for a newer version and fetches its installer.
class UpdateCheckService {
public:
    UpdateCheckService(ApiService &api, QString appVersion);

    // The running build's version text.
    static QString currentVersion();
    const QString &appVersion() const { return m_appVersion; }

    QCoro::Task<VersionCheckResult> checkUpdate();

    // Only versions of letters, digits, ".", "-" and "_" go into an address or a file name.
    static bool isSafeVersion(const QString &version);
    // base URL + "/sysVersion/appDownload?appVersion=<version>"; throws for an unsafe version.
    QUrl downloadUrl(const QString &version) const;
    // <temp>/KivoTemp/kivo_update_<version>.exe; throws for an unsafe version.
    static QString installerPath(const QString &version, const QString &tempFolder);

    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;
    // Downloads without any session header, replacing `path` only when complete. Throws on failure.
    QCoro::Task<void> downloadInstaller(QUrl url, QString path, ProgressCallback onProgress);

    // The download fails when no byte arrives for this long.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    void setCheckTimeoutMs(int ms) { m_checkTimeoutMs = ms; }

private:
    ApiService &m_api;
    QString m_appVersion;
    int m_stallTimeoutMs = 30000;
    int m_checkTimeoutMs;
    QNetworkAccessManager m_network;
};

} // namespace kivo

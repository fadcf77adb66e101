#pragma once

#include "models/sys/version_check_result.h"
#include "models/sys/version_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The version check and the version history. Made per use; it keeps no state of its own.
class SysVersionApi {
public:
    explicit SysVersionApi(ApiService &api);

    // A plain GET without the REST client's headers or toasts, so start-up can ask before anyone signs in.
    QCoro::Task<VersionCheckResult> checkUpdate(QString appVersion);
    // An empty list for any reply that is not a list.
    QCoro::Task<QList<VersionRecord>> getVersionRecord();

    // The check's reply: the envelope's body, or the envelope itself when it has none; an empty result for a
    // body that is not an object. Throws as the REST client's reader does.
    static VersionCheckResult readCheckReply(const QByteArray &bytes);

    // Start-up waits for the check, so it must not hang on a silent server.
    static constexpr int kCheckTimeoutMs = 10000;
    void setCheckTimeoutMs(int ms) { m_checkTimeoutMs = ms; }

private:
    ApiService &m_api;
    int m_checkTimeoutMs = kCheckTimeoutMs;
};

} // namespace kivo

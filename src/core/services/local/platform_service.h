#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class CancelToken;

// Operations that depend on the desktop operating system.
class PlatformService {
public:
    using CompleteCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const QString &)>;
    // Bytes received and the total as the server reports it (-1 when unknown).
    using ProgressCallback = std::function<void(qint64, qint64)>;

    virtual ~PlatformService() = default;

    // Starts the per-user services of a stored session, in order; each does nothing while signed out.
    virtual QCoro::Task<void> initialize() = 0;
    // Switches the start with the user's session; true when the change really happened.
    virtual QCoro::Task<bool> setAutoLaunch(bool enabled) = 0;
    virtual QCoro::Task<bool> isAutoLaunchEnabled() = 0;
    // Asks where to save, then downloads. A cancelled save dialog calls neither callback.
    virtual QCoro::Task<void> downloadFile(CancelToken *cancelToken, QString fileName, CompleteCallback onComplete,
                                           ErrorCallback onError, ProgressCallback onProgress, QString url) = 0;
};

} // namespace kivo

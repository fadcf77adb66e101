#include "services/keychain_secret_backend.h"

#include "platform/secret_store_reach.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace kivo {

namespace {
struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
template <typename J> using JobPtr = std::unique_ptr<J, JobDeleter>;

template <typename J> JobPtr<J> makeJob(const QString &service, const QString &key) {
    JobPtr<J> job(new J(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<void> run(QKeychain::Job *job) {
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    if (!finished)
        co_await qCoro(job, &QKeychain::Job::finished);
}

// Errors name the operation only; the secret itself never goes into a message.
[[noreturn]] void fail(const QKeychain::Job &job, const char *operation) {
    const QString reason = QStringLiteral("%1: %2").arg(QString::fromUtf8(operation), job.errorString());
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: // what QtKeychain reports on Linux when no Secret Service answers
        throw SecretStoreUnavailable(reason);
    default:
        throw SecretStoreError(reason);
    }
}
// Without a way to reach the store the answer is known: unavailable, as QtKeychain would say after trying.
void requireReachable(const char *operation) {
    if (!platform::secretStoreReachable())
        throw SecretStoreUnavailable(
            QStringLiteral("%1: %2").arg(QString::fromUtf8(operation), QStringLiteral("没有可连接的会话总线")));
}
} // namespace

KeychainSecretBackend::KeychainSecretBackend(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretBackend::read(QString key) {
    requireReachable("读取凭据失败");
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, "读取凭据失败");
    co_return job->textData();
}

QCoro::Task<void> KeychainSecretBackend::write(QString key, QString value) {
    requireReachable("保存凭据失败");
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job, "保存凭据失败");
}

QCoro::Task<void> KeychainSecretBackend::remove(QString key) {
    requireReachable("删除凭据失败");
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, "删除凭据失败");
}

} // namespace kivo

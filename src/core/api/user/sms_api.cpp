#include "api/user/sms_api.h"

#include "services/api_service.h"

#include <QJsonObject>

namespace kivo {

namespace {
// The bodies are built outside the coroutine: GCC 12 rejects string literals in braced
// initialisers inside one.
QCoro::Task<void> withoutResult(QCoro::Task<QJsonValue> request) {
    co_await std::move(request);
}
} // namespace

QCoro::Task<void> SmsApi::sendLoginSms(const QString &phone, const QString &captchaToken) {
    return withoutResult(
        m_api.post(QStringLiteral("/sms/sendLoginSms"),
                   QJsonObject{{QStringLiteral("phone"), phone}, {QStringLiteral("token"), captchaToken}}));
}

QCoro::Task<void> SmsApi::sendPasswordSms(const QString &captchaToken) {
    return withoutResult(m_api.post(QStringLiteral("/sms/sendPasswordSms"),
                                    QJsonObject{{QStringLiteral("token"), captchaToken}}));
}

QCoro::Task<void> SmsApi::sendBalanceSms(const QString &captchaToken) {
    return withoutResult(m_api.post(QStringLiteral("/sms/sendBalanceSms"),
                                    QJsonObject{{QStringLiteral("token"), captchaToken}}));
}

} // namespace kivo

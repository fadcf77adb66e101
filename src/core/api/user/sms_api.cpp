#include "api/user/sms_api.h"

#include "services/api_service.h"

#include <QJsonObject>

namespace kivo {

namespace {
QCoro::Task<void> withoutResult(QCoro::Task<QJsonValue> request) { co_await std::move(request); }
} // namespace

QCoro::Task<void> SmsApi::sendLoginSms(QString phone, QString captchaToken) {
    return withoutResult(
        m_api.post(QStringLiteral("/sms/sendLoginSms"),
                   QJsonObject{{QStringLiteral("phone"), phone}, {QStringLiteral("token"), captchaToken}}));
}

QCoro::Task<void> SmsApi::sendPasswordSms(QString captchaToken) {
    return withoutResult(
        m_api.post(QStringLiteral("/sms/sendPasswordSms"), QJsonObject{{QStringLiteral("token"), captchaToken}}));
}

QCoro::Task<void> SmsApi::sendBalanceSms(QString captchaToken) {
    return withoutResult(
        m_api.post(QStringLiteral("/sms/sendBalanceSms"), QJsonObject{{QStringLiteral("token"), captchaToken}}));
}

} // namespace kivo

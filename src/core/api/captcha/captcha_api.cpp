#include "api/captcha/captcha_api.h"

#include "services/api_service.h"

#include <QJsonDocument>

namespace kivo {

namespace {
QCoro::Task<std::optional<QJsonObject>> objectOrNothing(QCoro::Task<QJsonValue> request) {
    const QJsonValue body = co_await std::move(request);
    if (!body.isObject())
        co_return std::nullopt;
    co_return body.toObject();
}
} // namespace

QCoro::Task<std::optional<QJsonObject>> CaptchaApi::getBlockPuzzleCaptcha() {
    return objectOrNothing(m_api.get(QStringLiteral("/captcha/get"),
                                     QueryParams{{QStringLiteral("captchaType"), QStringLiteral("blockPuzzle")}}));
}

QCoro::Task<std::optional<QJsonObject>> CaptchaApi::checkBlockPuzzleCaptcha(QJsonObject point, QString token) {
    // The point travels as plain JSON text inside the body, neither encrypted nor encoded.
    const QJsonObject body{
        {QStringLiteral("token"), token},
        {QStringLiteral("pointJson"), QString::fromUtf8(QJsonDocument(point).toJson(QJsonDocument::Compact))},
        {QStringLiteral("captchaType"), QStringLiteral("blockPuzzle")},
    };
    return objectOrNothing(m_api.post(QStringLiteral("/captcha/check"), body));
}

bool CaptchaApi::isPassed(const std::optional<QJsonObject> &reply) {
    if (!reply)
        return false;
    const auto result = reply->value(QStringLiteral("result"));
    return result.isBool() && result.toBool();
}

} // namespace kivo

#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Client of the block-puzzle captcha endpoints.
class CaptchaApi {
public:
    explicit CaptchaApi(ApiService &api) : m_api(api) {}

    // A new puzzle; absent when the reply carries no map.
    QCoro::Task<std::optional<QJsonObject>> getBlockPuzzleCaptcha();
    // Checks where the piece was dropped ({"x", "y"}); absent when the reply carries no map.
    QCoro::Task<std::optional<QJsonObject>> checkBlockPuzzleCaptcha(QJsonObject point, QString token);

    // The check reply passes only with the boolean true as its "result".
    static bool isPassed(const std::optional<QJsonObject> &reply);

private:
    ApiService &m_api;
};

} // namespace kivo

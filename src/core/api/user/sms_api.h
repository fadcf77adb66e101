#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Client of the SMS-code endpoints. Each request carries the token of a passed block-puzzle captcha.
class SmsApi {
public:
    explicit SmsApi(ApiService &api) : m_api(api) {}

    // The sign-in (or registration) code for a phone number.
    QCoro::Task<void> sendLoginSms(QString phone, QString captchaToken);
    // The password-change and balance-payment codes go to the signed-in user's own number.
    QCoro::Task<void> sendPasswordSms(QString captchaToken);
    QCoro::Task<void> sendBalanceSms(QString captchaToken);

private:
    ApiService &m_api;
};

} // namespace kivo

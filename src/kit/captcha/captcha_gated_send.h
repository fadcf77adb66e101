#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace kivo {

class CaptchaApi;
class Toaster;

// Sends a verification code behind the block puzzle: opens the captcha over `context` and, once it is
// solved, runs `send` with its token and shows "验证码已发送" through `toasts`. Ends true once the code went out; false
// when `send` threw, the captcha was closed unsolved or `context` went away, so a code button never
// waits for nothing. `send` shows its own error.
QCoro::Task<bool> sendAfterCaptcha(QWidget *context, CaptchaApi *captcha, Toaster *toasts,
                                   std::function<QCoro::Task<void>(QString token)> send);

} // namespace kivo

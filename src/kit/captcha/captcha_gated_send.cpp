#include "captcha/captcha_gated_send.h"

#include "captcha/block_puzzle_captcha.h"
#include "toasts/toaster.h"
#include "utils/start_detached.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QWidget>
#include <memory>

#include <qcoro/qcorofuture.h>

namespace kivo {

namespace {

// Runs on its own once the captcha has passed; the context may be gone by the time it ends.
QCoro::Task<void> runSend(std::function<QCoro::Task<void>(QString token)> send, QString token, Toaster *toasts,
                          std::function<void(bool)> settle) {
    try {
        auto sending = send(token);
        co_await sending;
    } catch (const std::exception &) {
        settle(false);
        co_return;
    }
    settle(true);
    toasts->showSuccess(QStringLiteral("验证码已发送"));
}

} // namespace

QCoro::Task<bool> sendAfterCaptcha(QWidget *context, CaptchaApi *captcha, Toaster *toasts,
                                   std::function<QCoro::Task<void>(QString token)> send) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> settled = promise->future();
    auto settle = [promise](bool sent) {
        if (promise->future().isFinished())
            return;
        promise->addResult(sent);
        promise->finish();
    };
    showBlockPuzzleCaptcha(
        context, [send, toasts, settle](const QString &token) { startDetached(runSend(send, token, toasts, settle)); },
        [settle](bool passed) {
            if (!passed)
                settle(false);
        },
        *captcha);
    QPointer<QWidget> alive(context);
    const bool sent = co_await settled;
    co_return alive &&sent;
}

} // namespace kivo

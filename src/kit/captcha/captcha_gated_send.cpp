#include "captcha/captcha_gated_send.h"

#include "captcha/block_puzzle_captcha.h"
#include "toasts/toaster.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorofuture.h>

namespace kivo {

namespace {

// Runs once the captcha has passed; the context may be gone by the time it ends.
QCoro::Task<bool> runSend(std::function<QCoro::Task<void>(QString token)> send, QString token, Toaster *toasts) {
    try {
        auto sending = send(token);
        co_await sending;
    } catch (const std::exception &) {
        co_return false;
    }
    toasts->showSuccess(QStringLiteral("验证码已发送"));
    co_return true;
}

} // namespace

QCoro::Task<bool> sendAfterCaptcha(QWidget *context, CaptchaApi *captcha, Toaster *toasts,
                                   std::function<QCoro::Task<void>(QString token)> send) {
    // The captcha's answer: its token once solved, none when it closed unsolved.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> answered = promise->future();
    auto answer = [promise](std::optional<QString> token) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(token));
        promise->finish();
    };
    showBlockPuzzleCaptcha(
        context, [answer](const QString &token) { answer(token); },
        [answer](bool passed) {
            if (!passed)
                answer(std::nullopt);
        },
        *captcha);
    QPointer<QWidget> alive(context);
    const std::optional<QString> token = co_await answered;
    if (!token)
        co_return false;
    auto sending = runSend(std::move(send), *token, toasts);
    const bool sent = co_await sending;
    co_return alive &&sent;
}

} // namespace kivo

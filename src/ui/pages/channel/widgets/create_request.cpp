#include "pages/channel/widgets/create_request.h"

namespace kivo {

QCoro::Task<void> runCreateRequest(QPointer<OverlayDialog> dialog, QCoro::Task<void> request,
                                   std::function<void(bool)> setBusy, std::function<void()> onSuccess) {
    try {
        co_await request;
    } catch (const std::exception &) {
        if (dialog)
            setBusy(false);
        co_return;
    }
    if (onSuccess)
        onSuccess();
    if (dialog && !dialog->isClosing())
        dialog->close(true);
}

} // namespace kivo

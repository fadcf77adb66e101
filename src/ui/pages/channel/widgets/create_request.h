#pragma once

#include "dialogs/overlay_dialog.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

// Awaits a creation request of a dialog. Failure (toasted by the REST client) ends the busy state and
// keeps the dialog open; success runs onSuccess, also when the dialog is gone, and closes it with true.
QCoro::Task<void> runCreateRequest(QPointer<OverlayDialog> dialog, QCoro::Task<void> request,
                                   std::function<void(bool)> setBusy, std::function<void()> onSuccess);

} // namespace kivo

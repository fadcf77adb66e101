#pragma once

#include "services/toasts.h"

#include <QString>

namespace kivo {

// Where a screen's toasts go. The app hands its toast manager (over the main window) through each area's
// services; a screen never reaches the core's `Toasts` front, so tests hand it their own.
class Toaster : public ToastSink {
public:
    void showSuccess(const QString &text) { showToast(ToastType::success, text); }
    void showError(const QString &text) { showToast(ToastType::error, text); }
    void showWarning(const QString &text) { showToast(ToastType::warning, text); }
    void showInfo(const QString &text) { showToast(ToastType::info, text); }
};

} // namespace kivo

#pragma once

#include <QString>

namespace kivo {

enum class ToastType { success = 0, error = 1, warning = 2, info = 3 };

// Where toasts go once the UI has installed its toast manager.
class ToastSink {
public:
    virtual ~ToastSink() = default;
    virtual void showToast(ToastType type, const QString &text) = 0;
};

// Front for code without widgets. Before a sink is installed a toast is dropped with a warning.
class Toasts {
public:
    static void showSuccess(const QString &text) { show(ToastType::success, text); }
    static void showError(const QString &text) { show(ToastType::error, text); }
    static void showWarning(const QString &text) { show(ToastType::warning, text); }
    static void showInfo(const QString &text) { show(ToastType::info, text); }
    static void show(ToastType type, const QString &text);

    static void installSink(ToastSink *sink);
    static ToastSink *sink();
};

} // namespace kivo

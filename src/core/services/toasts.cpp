#include "services/toasts.h"

#include <QDebug>

namespace kivo {

namespace {
ToastSink *g_sink = nullptr;
}

void Toasts::show(ToastType type, const QString &text) {
    if (!g_sink) {
        qWarning().noquote() << "警告: ToastManager未初始化，请先调用init方法";
        return;
    }
    g_sink->showToast(type, text);
}

void Toasts::installSink(ToastSink *sink) { g_sink = sink; }

ToastSink *Toasts::sink() { return g_sink; }

} // namespace kivo

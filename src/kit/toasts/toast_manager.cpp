#include "toasts/toast_manager.h"

#include "controls/save_bar.h"
#include "overlay/overlay_host.h"
#include "toasts/toast_widget.h"

#include <QDebug>
#include <QTimer>

namespace kivo {

ToastManager::ToastManager(QObject *parent) : QObject(parent) {
    connect(&ShownSaveBars::instance(), &ShownSaveBars::changed, this, &ToastManager::updatePositions);
}

ToastManager::~ToastManager() {
    if (Toasts::sink() == this)
        Toasts::installSink(nullptr);
}

void ToastManager::init(OverlayHost *host) {
    m_host = host;
    Toasts::installSink(this);
}

void ToastManager::setTimings(int animationMs, int lifeMs) {
    m_animationMs = animationMs;
    m_lifeMs = lifeMs;
}

QList<ToastWidget *> ToastManager::toasts() const {
    QList<ToastWidget *> result;
    for (const auto &t : m_toasts)
        if (t)
            result.append(t);
    return result;
}

void ToastManager::showToast(ToastType type, const QString &text) {
    if (!m_host) {
        qWarning().noquote() << "警告: ToastManager未初始化，请先调用init方法";
        return;
    }
    auto *toast = new ToastWidget(type, text, nullptr);
    m_host->addOverlay(toast, OverlayHost::Layer::top);
    m_toasts.prepend(toast);
    connect(toast, &ToastWidget::left, this, [this, toast] { remove(toast); });
    toast->setBottomOffset(bottomReserve());
    toast->enter(m_animationMs);
    updatePositions();
    QTimer::singleShot(m_lifeMs, toast, [this, toast] { startExit(toast); });
}

void ToastManager::startExit(ToastWidget *toast) {
    if (m_toasts.contains(toast))
        toast->leave(m_animationMs);
}

void ToastManager::remove(ToastWidget *toast) {
    if (!m_toasts.removeOne(toast))
        return;
    toast->hide();
    toast->deleteLater();
    updatePositions();
}

void ToastManager::updatePositions() {
    m_toasts.removeAll(nullptr);
    // A slot is a toast's height and the spacing; a two-line toast is taller than the usual slot, so the
    // ones above it move up by its real height.
    int offset = bottomReserve();
    for (const auto &toast : m_toasts) {
        if (toast->bottomOffset() != offset)
            toast->setBottomOffset(offset);
        offset += std::max(kToastHeight, toast->boxSize().height()) + kSpacing;
    }
}

// Toasts start above a save bar shown in the host's window, so they never cover its buttons.
int ToastManager::bottomReserve() const {
    int reserve = kMargin;
    if (!m_host)
        return reserve;
    for (SaveBar *bar : ShownSaveBars::instance().bars()) {
        if (bar->window() != m_host->window())
            continue;
        const QPoint top = m_host->mapFromGlobal(bar->mapToGlobal(bar->barRect().topLeft()));
        reserve = std::max(reserve, m_host->height() - top.y() + kSpacing + kMargin / 2);
    }
    return reserve;
}

} // namespace kivo

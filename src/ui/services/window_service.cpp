#include "services/window_service.h"

#include "services/preferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kivo {

namespace {
const QString kWidthKey = QStringLiteral("window_width");
const QString kHeightKey = QStringLiteral("window_height");

int storedDimension(const QString &key, int fallback) {
    bool ok = false;
    const double value = Preferences::instance().value(key).toDouble(&ok);
    return ok ? qRound(value) : fallback;
}
} // namespace

WindowService &WindowService::instance() {
    static WindowService *service = new WindowService();
    return *service;
}

QSize WindowService::savedWindowSize() const {
    const int width = storedDimension(kWidthKey, kMinimumSize.width());
    const int height = storedDimension(kHeightKey, kMinimumSize.height());
    return {std::clamp(width, kMinimumSize.width(), kMaximumSize.width()),
            std::clamp(height, kMinimumSize.height(), kMaximumSize.height())};
}

void WindowService::saveWindowSize() {
    if (!m_window)
        return;
    const QSize size = m_window->size();
    Preferences::instance().setValue(kWidthKey, static_cast<double>(size.width()));
    Preferences::instance().setValue(kHeightKey, static_cast<double>(size.height()));
}

void WindowService::initializeMainWindow(QWidget *window, bool hidden) {
    m_window = window;
    window->setMinimumSize(kMinimumSize);
    window->setMaximumSize(kMaximumSize);
    const QSize size = savedWindowSize();
    window->resize(size);
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    if (!hidden)
        window->show();
}

int WindowService::addFocusListener(std::function<void()> callback) {
    const int id = m_nextListenerId++;
    m_focusListeners.append({id, std::move(callback)});
    return id;
}

void WindowService::removeFocusListener(int id) {
    m_focusListeners.removeIf([id](const auto &entry) { return entry.first == id; });
}

void WindowService::notifyFocusListeners() {
    // A copy, so a callback that adds or removes listeners does not disturb this round.
    const auto listeners = m_focusListeners;
    for (const auto &[id, callback] : listeners)
        if (callback)
            callback();
}

} // namespace kivo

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
} // namespace

WindowService::WindowService(Preferences &preferences, QObject *parent) : QObject(parent), m_preferences(preferences) {}

int WindowService::storedDimension(const QString &key, int fallback) const {
    bool ok = false;
    const double value = m_preferences.value(key).toDouble(&ok);
    return ok ? qRound(value) : fallback;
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
    m_preferences.setValue(kWidthKey, static_cast<double>(size.width()));
    m_preferences.setValue(kHeightKey, static_cast<double>(size.height()));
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

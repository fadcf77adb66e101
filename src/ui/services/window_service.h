#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

class QWidget;

namespace kivo {

class Preferences;

// Sets the main window up (limits, the size saved from the last run, centred, shown unless started
// hidden), saves its size, and runs the callbacks registered for the application gaining focus.
class WindowService : public QObject {
    Q_OBJECT
public:
    explicit WindowService(Preferences &preferences, QObject *parent = nullptr);

    static constexpr QSize kMinimumSize{1280, 720};
    static constexpr QSize kMaximumSize{1920, 1080};

    void initializeMainWindow(QWidget *window, bool hidden);
    QWidget *mainWindow() const { return m_window; }

    // The stored size, 1280 × 720 when none, clamped to the limits.
    QSize savedWindowSize() const;
    void saveWindowSize();

    // Callbacks run, in the order added, each time the application gains focus.
    int addFocusListener(std::function<void()> callback);
    void removeFocusListener(int id);
    void notifyFocusListeners();

private:
    int storedDimension(const QString &key, int fallback) const;

    Preferences &m_preferences;
    QPointer<QWidget> m_window;
    QList<QPair<int, std::function<void()>>> m_focusListeners;
    int m_nextListenerId = 1;
};

} // namespace kivo

#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace kivo {

class WindowService;

// Watches the main window: saves its size once, a moment after the last resize, and tells the
// window service each time the window gains focus.
class WindowFocusListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;

    WindowFocusListener(QWidget *window, WindowService &service, int saveDelayMs = kSaveDelayMs);

    // A size change waits to be saved.
    bool savePending() const { return m_saveTimer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowService &m_service;
    QTimer m_saveTimer;
};

} // namespace kivo

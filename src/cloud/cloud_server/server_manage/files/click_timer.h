#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace kivo {

// The double-click window of the file views; tests hand in one they fire themselves.
class ClickTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts anew; `onTimeout` runs once unless stopped first.
    virtual void start(int ms, std::function<void()> onTimeout);
    virtual void stop();
    virtual bool isActive() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace kivo

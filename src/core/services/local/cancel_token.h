#pragma once

#include <QObject>

namespace kivo {

// Lets the caller of a long operation (a download) stop it.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel() {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

} // namespace kivo

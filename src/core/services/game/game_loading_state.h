#pragma once

#include <QObject>
#include <QString>

namespace kivo {

// The texts of the join's progress overlay, shared by every overlay that is opened.
class GameLoadingState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QString initialMessage() { return QStringLiteral("即将进入游戏..."); }

    const QString &message() const { return m_message; }
    double progress() const { return m_progress; }
    bool isClosed() const { return m_closed; }

    // A new overlay: its first text and no progress.
    void reset();
    void update(const QString &message, double progress);
    // Marks the overlay closed; false when it was already closed (nothing more to do).
    bool markClosed();

signals:
    void changed();

private:
    QString m_message = initialMessage();
    double m_progress = 0.0;
    bool m_closed = false;
};

} // namespace kivo

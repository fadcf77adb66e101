#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace kivo::test {

// Collects every debug, warning and info line while it lives, and still prints them.
class LogCapture {
public:
    LogCapture() {
        clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList lines() {
        QMutexLocker lock(&mutex());
        return store();
    }
    static bool contains(const QString &text) {
        QMutexLocker lock(&mutex());
        for (const auto &line : store())
            if (line.contains(text))
                return true;
        return false;
    }
    static void clear() {
        QMutexLocker lock(&mutex());
        store().clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        {
            QMutexLocker lock(&mutex());
            store().append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static QStringList &store() {
        static QStringList lines;
        return lines;
    }
    static QMutex &mutex() {
        static QMutex m;
        return m;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace kivo::test

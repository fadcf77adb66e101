#include "platform/exit_requests.h"
#include "platform/win32/win32_session_end.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <windows.h>

namespace kivo::platform {

namespace {

// How long the session's end may wait for the room to be left; the system gives a program a few seconds.
constexpr int kSessionEndWaitMs = 5000;

class Win32ExitRequests final : public ExitRequests, public QAbstractNativeEventFilter {
public:
    void listen(std::function<void()> handler) override {
        m_handler = std::move(handler);
        if (m_installed)
            return;
        m_installed = true;
        QCoreApplication::instance()->installNativeEventFilter(this);
        win32::installConsoleExitHandler(&Win32ExitRequests::fromConsole, kSessionEndWaitMs);
    }

    void exitDone() override {
        m_done = true;
        win32::consoleExitDone();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        switch (win32::sessionEndOf(msg->message, static_cast<std::uintptr_t>(msg->wParam))) {
        case win32::SessionEnd::none:
            break;
        case win32::SessionEnd::asked:
            request();
            break;
        case win32::SessionEnd::ending: {
            request();
            // The process ends once this message is answered: the exit runs here until it is done.
            const QDeadlineTimer deadline(kSessionEndWaitMs);
            while (!m_done && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            break;
        }
        }
        return false; // the answer stays Qt's
    }

    static Win32ExitRequests &instance();

private:
    // On the console handler's thread: the request goes to the user-interface thread.
    static void fromConsole() {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [] { instance().request(); }, Qt::QueuedConnection);
    }

    void request() {
        if (m_requested)
            return;
        m_requested = true;
        if (m_handler)
            m_handler();
        else
            QCoreApplication::quit();
    }

    std::function<void()> m_handler;
    bool m_installed = false;
    bool m_requested = false;
    bool m_done = false;
};

Win32ExitRequests &Win32ExitRequests::instance() {
    static Win32ExitRequests requests;
    return requests;
}

} // namespace

ExitRequests &ExitRequests::system() { return Win32ExitRequests::instance(); }

} // namespace kivo::platform

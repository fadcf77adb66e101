// Raw bytes sent to the local invitation server over loopback: its request reader and handler.
#include "fuzz_support.h"
#include "services/local/http_service.h"
#include "services/local/invitation_presenter.h"
#include "services/local/signed_in_user.h"
#include "utils/start_detached.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

class AlwaysSignedIn : public kivo::SignedInUser {
public:
    QCoro::Task<bool> isLoggedIn() override { co_return true; }
    QCoro::Task<std::optional<QString>> userId() override { co_return QStringLiteral("10001"); }
};

class NoWindow : public kivo::InvitationPresenter {
public:
    bool bringToFront() override { return true; }
    bool canPresent() const override { return true; }
    QCoro::Task<Outcome> handOver(QString, std::chrono::milliseconds, StillWanted) override {
        co_return Outcome{true, QString()};
    }
};

AlwaysSignedIn g_user;
NoWindow g_presenter;
std::unique_ptr<kivo::HttpService> g_server;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    g_server = std::make_unique<kivo::HttpService>(0, g_user);
    g_server->setAllowedOrigin(QStringLiteral("http://127.0.0.1:8787"));
    g_server->setPresenter(&g_presenter);
    // A request left unfinished is dropped soon, so each input ends quickly.
    g_server->setIdleTimeoutMs(20);
    kivo::startDetached(g_server->start());
    if (!g_server->isRunning())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QTcpSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // Only ends a hang: the server closes every connection well before.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, g_server->serverPort());
    socket.write(kivo::fuzz::bytes(data, size));
    bound.start(5000);
    loop.exec();
    if (!bound.isActive())
        __builtin_trap(); // the server kept a connection far past its idle timeout
    (void)socket.readAll();
    socket.abort();
    return 0;
}

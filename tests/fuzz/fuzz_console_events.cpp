// One frame from a rented server's console daemon, read as the console reads it once authenticated: the
// statistics inside a text, status, install, restore and daemon messages, token expiry, console output.
#include "fuzz_support.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_console_events";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Never asked: no server is connected, so a token renewal stops before any request.
    static kivo::ApiService api(QStringLiteral("http://127.0.0.1:9/api"));
    // Not attached to the connection: a list set here opens no console.
    static kivo::CloudServerStore store;
    static kivo::CloudServerWebSocketService service(api, store);

    const QByteArray input = kivo::fuzz::bytes(data, size);
    // The first byte picks whether the record was listed as installing, which changes how "status" reads.
    const bool installing = !input.isEmpty() && (input.front() & 1);
    const auto message = kivo::fuzz::jsonObject(QString::fromUtf8(input.mid(1)).toUtf8());
    if (!message)
        return 0;
    QJsonObject listed{{QStringLiteral("id"), QStringLiteral("s1")},
                       {QStringLiteral("state"), QStringLiteral("normal")}};
    if (installing)
        listed.insert(QStringLiteral("installStatus"), QStringLiteral("installing"));
    const auto record = kivo::cloud::CloudServer::fromJson(listed);
    store.setServers({record});
    kivo::fuzz::tolerate([&] {
        service.applyConsoleEvent(*message, record->id);
        // A second event on the same record, as a live console sends them one after another.
        service.applyConsoleEvent(*message, record->id);
        (void)record->getDisplayStatusTitle();
        (void)record->displayColor();
    });
    QCoreApplication::processEvents();
    return 0;
}

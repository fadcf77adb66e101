#pragma once

#include "fake_api_server.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kivo::dev::cloud {

class CloudFileStore;
class CloudFileTransferServer;

// Who may use a server's files: the signed-in user of a request, and whether that user rents the server.
struct CloudFileAccess {
    std::function<std::optional<QString>(const test::RecordedRequest &)> userOf;
    std::function<bool(const QString &userId, const QString &serverId)> owns;
};

// The file endpoints of the rented servers on the API server, with the trees and the transfer port behind them.
class CloudFileApi : public QObject {
    Q_OBJECT
public:
    CloudFileApi(test::FakeApiServer &server, CloudFileAccess access, QObject *parent = nullptr);
    ~CloudFileApi() override;

    CloudFileStore &store() { return *m_store; }
    // How long a decompression's answer takes, so the client's waiting state shows (0 in tests).
    void setDecompressDelayMs(int ms) { m_decompressDelayMs = ms; }
    CloudFileTransferServer &transfers() { return *m_transfers; }

private:
    using Operation = std::function<test::FakeReply(const test::RecordedRequest &, const QString &serverId)>;
    // Runs the operation for a signed-in caller who rents the server the request names; a refused operation
    // answers with its envelope.
    test::FakeHandler guarded(Operation operation, std::function<QString(const test::RecordedRequest &)> serverIdOf);
    void install(test::FakeApiServer &server);

    CloudFileAccess m_access;
    CloudFileStore *m_store;
    CloudFileTransferServer *m_transfers;
    int m_decompressDelayMs = 0;
};

} // namespace kivo::dev::cloud

#pragma once

#include "models/game/game_node.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/gameNodes" and the choice of the relay node a new room is created on.
class GameNodesApi {
public:
    // Round-trip time in ms of one echo request to an address, or -1.
    using Ping = std::function<QCoro::Task<int>(QString)>;
    // Ping times by node id (-1 = no answer), in the order the answers arrived.
    using PingResults = QList<std::pair<QString, int>>;

    // Without a ping, the system's ping through NetworkUtils::pingIp.
    explicit GameNodesApi(ApiService &api, Ping ping = {});

    // Times of 9999 ms and more never win a node choice.
    static constexpr int kPingBoundMs = 9999;

    QCoro::Task<QList<GameNode>> getGameNodes();
    // One ping per node, all started at once.
    QCoro::Task<PingResults> pingNodes(QList<GameNode> nodes);
    // The lowest answered time wins, ties go to the earlier answer; a lone node needs no ping; no answer
    // at all gives the first node. Never fails: any failure gives no node.
    QCoro::Task<std::optional<GameNode>> getBestNode();

private:
    ApiService &m_api;
    Ping m_ping;
};

} // namespace kivo

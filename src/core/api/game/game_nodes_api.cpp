#include "api/game/game_nodes_api.h"

#include "api/game/game_reply.h"
#include "services/api_service.h"
#include "utils/network_utils.h"

#include <QDebug>
#include <memory>
#include <vector>

namespace kivo {

namespace {
// Records the node's time when its ping completes, so the record keeps the arrival order.
QCoro::Task<void> pingInto(GameNodesApi::Ping ping, GameNode node, std::shared_ptr<GameNodesApi::PingResults> record) {
    int ms = -1;
    try {
        auto pinging = ping(node.ip);
        ms = co_await pinging;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("ping 错误: ") + QString::fromUtf8(e.what());
    }
    record->append({node.id, ms});
}
} // namespace

GameNodesApi::GameNodesApi(ApiService &api, Ping ping)
    : m_api(api), m_ping(ping ? std::move(ping) : Ping(&NetworkUtils::pingIp)) {}

QCoro::Task<QList<GameNode>> GameNodesApi::getGameNodes() {
    auto request = m_api.get(QStringLiteral("/gameNodes/getGameNodes"));
    const QJsonValue body = co_await request;
    co_return game_reply::list<GameNode>(body, QStringLiteral("节点列表"), &GameNode::fromJson);
}

QCoro::Task<GameNodesApi::PingResults> GameNodesApi::pingNodes(QList<GameNode> nodes) {
    auto record = std::make_shared<PingResults>();
    std::vector<QCoro::Task<void>> pings;
    pings.reserve(nodes.size());
    // Tasks start at once: every ping runs before the first is awaited.
    for (const GameNode &node : nodes)
        pings.push_back(pingInto(m_ping, node, record));
    for (auto &ping : pings)
        co_await ping;
    co_return *record;
}

QCoro::Task<std::optional<GameNode>> GameNodesApi::getBestNode() {
    try {
        auto listing = getGameNodes();
        const QList<GameNode> nodes = co_await listing;
        if (nodes.isEmpty())
            co_return std::nullopt;
        if (nodes.size() == 1)
            co_return nodes.first();
        auto pinging = pingNodes(nodes);
        const PingResults results = co_await pinging;
        int bound = kPingBoundMs;
        std::optional<QString> best;
        for (const auto &[id, ms] : results) {
            if (ms != -1 && ms < bound) {
                bound = ms;
                best = id;
            }
        }
        if (!best)
            co_return nodes.first();
        for (const GameNode &node : nodes)
            if (node.id == *best)
                co_return node;
        co_return std::nullopt;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("选择节点失败: ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

} // namespace kivo

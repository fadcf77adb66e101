#include "services/game/game_node_driver.h"

#include "platform/engine_programs.h"
#include "services/api_exception.h"
#include "services/game/game_loading_state.h"
#include "services/game/game_online_error.h"
#include "services/game/game_online_options.h"
#include "services/game/game_online_state.h"
#include "services/game/node_local_replies.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace kivo {

namespace {

QString nodeText(const char *text) { return QString::fromUtf8(text); }

[[noreturn]] void fail(const QString &message) { throw GameOnlineError(message); }

bool removeIfPresent(const QString &path) { return !QFileInfo::exists(path) || QFile::remove(path); }

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

GameNodeDriver::GameNodeDriver(platform::NodeProgram &node, GameOnlineState &state, GameLoadingState &loading,
                               const GameOnlineOptions &options)
    : m_node(node), m_state(state), m_loading(loading), m_options(options) {}

QCoro::Task<void> GameNodeDriver::sleep(int ms) {
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await m_tasks.guard(std::move(waiting));
}

// ---- Configuration files ------------------------------------------------------------------------

void GameNodeDriver::writeConfiguration() {
    if (!m_state.nodeConfig())
        fail(nodeText("节点数据为空"));
    // Everything is checked before the first file changes.
    const NodeConfiguration configuration = readNodeConfiguration(*m_state.nodeConfig());

    const QDir folder(m_node.dataFolder());
    if (!QDir().mkpath(folder.absolutePath()))
        fail(nodeText("创建目录失败: ") + QDir::toNativeSeparators(folder.absolutePath()));
    for (const char *name : {"controller.d", "networks.d", "peers.d"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
            qDebug().noquote() << nodeText("删除 ") + path + nodeText(" 失败: ") + nodeText("无法删除");
    }
    try {
        if (configuration.localConf) {
            const QString path = folder.filePath(QStringLiteral("local.conf"));
            if (!removeIfPresent(path))
                throw std::runtime_error("local.conf");
            writeFile(path, QJsonDocument(*configuration.localConf).toJson(QJsonDocument::Compact));
            if (configuration.primaryPort)
                m_state.setPrimaryPort(*configuration.primaryPort);
        }
        const QString planetPath = folder.filePath(QStringLiteral("planet"));
        if (!removeIfPresent(planetPath))
            throw std::runtime_error("planet");
        writeFile(planetPath, configuration.planet);
    } catch (const std::exception &e) {
        fail(nodeText("写入节点配置失败: ") + errorText(e));
    }
    for (const QString &name : m_options.driverFiles) {
        try {
            const QString target = folder.filePath(name);
            removeIfPresent(target);
            QFile source(QDir(m_options.assetFolder).filePath(name));
            if (!source.open(QIODevice::ReadOnly))
                throw std::runtime_error(source.errorString().toStdString());
            writeFile(target, source.readAll());
        } catch (const std::exception &e) {
            fail(nodeText("复制文件 ") + name + nodeText(" 失败: ") + errorText(e));
        }
    }
}

// ---- The node program ---------------------------------------------------------------------------

QCoro::Task<void> GameNodeDriver::start(StillWanted current) {
    try {
        const QString program = m_node.programPath();
        if (!QFileInfo(program).isFile())
            fail(nodeText("找不到ZeroTier节点程序: ") + QDir::toNativeSeparators(program));
        {
            auto stopping = stopOldNode(current);
            co_await m_tasks.guard(std::move(stopping));
        }
        if (!current())
            co_return;
        m_state.setNodePid(m_node.start());
        m_directFailure.clear();
        const std::optional<int> port = m_state.primaryPort();
        if (m_options.nodeStartWait && port) {
            auto waiting = m_options.nodeStartWait(*port);
            co_await m_tasks.guard(std::move(waiting));
        } else {
            co_await m_tasks.guard(sleep(m_options.timings.nodeStartWaitMs));
        }
        if (!current())
            co_return;
        auto reading = m_node.readToken();
        const platform::ProgramOutcome outcome = co_await m_tasks.guard(std::move(reading));
        if (!outcome.started || outcome.exitCode != 0)
            fail(nodeText("获取token失败: ") + outcome.error);
        if (!current())
            co_return;
        m_state.setNodeToken(outcome.output.trimmed());
    } catch (const std::exception &e) {
        fail(nodeText("启动节点时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameNodeDriver::stopOldNode(StillWanted current) {
    try {
        // Only the client's own copies: a separately installed node program is none of its business.
        const QList<qint64> copies = m_node.runningCopies();
        if (copies.isEmpty())
            co_return;
        try {
            auto reading = m_node.readToken();
            const platform::ProgramOutcome outcome = co_await m_tasks.guard(std::move(reading));
            if (outcome.started && outcome.exitCode == 0 && current()) {
                m_state.setNodeToken(outcome.output.trimmed());
                auto leaving = leaveAllNetworks(current);
                co_await m_tasks.guard(std::move(leaving));
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << "old node:" << e.what();
        }
        for (const qint64 pid : m_node.runningCopies())
            m_node.stop(pid);
        co_await m_tasks.guard(sleep(m_options.timings.oldNodeStopWaitMs));
    } catch (const std::exception &e) {
        qDebug().noquote() << "old node:" << e.what();
    }
}

// ---- Networks through the node's local API ------------------------------------------------------

QCoro::Task<void> GameNodeDriver::leaveAllNetworks(StillWanted current) {
    auto reading = networks();
    QJsonArray joined = co_await m_tasks.guard(std::move(reading));
    if (!joined.isEmpty()) {
        co_await m_tasks.guard(sleep(m_options.timings.leaveWaitMs));
        if (!current())
            co_return;
        auto again = networks();
        joined = co_await m_tasks.guard(std::move(again));
    }
    for (const QJsonValue &entry : std::as_const(joined)) {
        const QJsonObject network = entry.toObject();
        if (!network.contains(QStringLiteral("nwid")))
            continue;
        if (!current())
            co_return;
        const QString id = engineIdText(network.value(QStringLiteral("nwid")));
        m_loading.update(nodeText("正在离开网络: ") + id + QStringLiteral("..."), 0.28);
        auto leaving = leaveNetwork(id);
        co_await m_tasks.guard(std::move(leaving));
    }
}

QCoro::Task<QJsonArray> GameNodeDriver::networks() {
    try {
        const std::optional<int> port = m_state.primaryPort();
        if (!port)
            fail(nodeText("通讯端口号为空"));
        auto asking = m_api.getNetworks(*port, m_state.nodeToken());
        const NodeReply reply = co_await m_tasks.guard(std::move(asking));
        if (reply.status != 200)
            fail(nodeText("获取网络状态失败: ") + QString::fromUtf8(reply.body));
        co_return readNodeNetworks(reply.body);
    } catch (const std::exception &e) {
        fail(nodeText("获取网络状态时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameNodeDriver::joinNetwork() {
    try {
        if (!m_state.nwid())
            fail(nodeText("网络ID为空"));
        const std::optional<int> port = m_state.primaryPort();
        if (!port)
            fail(nodeText("通讯端口号为空"));
        auto asking = m_api.joinNetwork(*port, m_state.nodeToken(), *m_state.nwid());
        const NodeReply reply = co_await m_tasks.guard(std::move(asking));
        if (reply.status != 200)
            fail(nodeText("加入网络失败: ") + QString::fromUtf8(reply.body));
    } catch (const std::exception &e) {
        fail(nodeText("加入ZeroTier网络时发生错误: ") + errorText(e));
    }
}

QCoro::Task<QString> GameNodeDriver::nodeAddress() {
    try {
        const std::optional<int> port = m_state.primaryPort();
        if (!port)
            fail(nodeText("通讯端口号为空"));
        auto asking = m_api.getStatus(*port, m_state.nodeToken());
        const NodeReply reply = co_await m_tasks.guard(std::move(asking));
        if (reply.status != 200)
            fail(nodeText("获取ZeroTier ID失败: ") + QString::fromUtf8(reply.body));
        co_return readNodeAddress(reply.body);
    } catch (const std::exception &e) {
        fail(nodeText("获取ZeroTier ID时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameNodeDriver::leaveNetwork(QString nwid) {
    try {
        const std::optional<int> port = m_state.primaryPort();
        if (!port)
            fail(nodeText("通讯端口号为空"));
        auto asking = m_api.leaveNetwork(*port, m_state.nodeToken(), nwid);
        const NodeReply reply = co_await m_tasks.guard(std::move(asking));
        if (reply.status != 200)
            fail(nodeText("离开网络失败: ") + QString::fromUtf8(reply.body));
    } catch (const std::exception &e) {
        fail(nodeText("离开ZeroTier网络时发生错误: ") + errorText(e));
    }
}

QCoro::Task<QString> GameNodeDriver::waitForVirtualIp(StillWanted current) {
    try {
        if (!m_state.primaryPort())
            fail(nodeText("通讯端口号为空"));
        const QDeadlineTimer deadline(m_options.timings.addressDeadlineMs);
        while (!deadline.hasExpired()) {
            auto reading = networks();
            const QJsonArray joined = co_await m_tasks.guard(std::move(reading));
            if (!current())
                co_return QString();
            if (const std::optional<QString> address = readVirtualIp(joined))
                co_return *address;
            co_await m_tasks.guard(sleep(m_options.timings.addressPollMs));
            if (!current())
                co_return QString();
        }
        fail(nodeText("获取网络状态超时"));
    } catch (const std::exception &e) {
        fail(nodeText("获取网络状态时发生错误: ") + errorText(e));
    }
}

QCoro::Task<bool> GameNodeDriver::isDirectTo(QString ownerNodeAddress) {
    const std::optional<int> port = m_state.primaryPort();
    if (!port)
        co_return false;
    QString failure;
    try {
        auto asking = m_api.getPeers(*port, m_state.nodeToken());
        const NodeReply reply = co_await m_tasks.guard(std::move(asking));
        if (reply.status == 200) {
            const bool direct = readDirectPath(reply.body, ownerNodeAddress);
            m_directFailure.clear();
            co_return direct;
        }
        m_directFailure.clear();
        co_return false;
    } catch (const std::exception &e) {
        failure = nodeText("检查直连模式时发生错误: ") + errorText(e);
    }
    // The check runs every few seconds: a failure that stays the same is written once, not on every tick.
    if (failure != m_directFailure) {
        qDebug().noquote() << failure;
        m_directFailure = failure;
    }
    co_return false;
}

QCoro::Task<void> GameNodeDriver::leaveRoomNetwork() {
    const std::optional<int> primaryPort = m_state.primaryPort();
    if (!primaryPort || !m_state.nwid())
        co_return;
    const int port = *primaryPort;
    const QString nwid = *m_state.nwid();
    const QString token = m_state.nodeToken();
    const std::optional<qint64> pid = m_state.nodePid();
    try {
        auto asking = m_api.getStatus(port, token);
        const NodeReply status = co_await m_tasks.guard(std::move(asking));
        if (status.status == 200) {
            try {
                auto leaving = m_api.leaveNetwork(port, token, nwid);
                co_await m_tasks.guard(std::move(leaving));
            } catch (const std::exception &e) {
                qDebug().noquote() << "leave network:" << e.what();
            }
            if (pid)
                m_node.stop(*pid);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "node status:" << e.what();
    }
}

} // namespace kivo

#include "services/cloud_server/cloud_server_web_socket_service.h"

#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <functional>
#include <stdexcept>

// The daemon's events of a signed-in console, turned into the server's live state and console lines.
namespace kivo {

namespace {

const QString kOfflineState = QStringLiteral("offline");

QJsonValue firstArg(const QJsonObject &message) {
    const QJsonValue args = message.value(QStringLiteral("args"));
    if (!args.isArray())
        throw std::runtime_error("\"args\" is not a list");
    const QJsonArray list = args.toArray();
    if (list.isEmpty())
        throw std::runtime_error("\"args\" is empty");
    return list.first();
}

// A text or null (the empty text); anything else fails the event.
QString textOrEmpty(const QJsonValue &value) {
    if (value.isNull())
        return {};
    if (!value.isString())
        throw std::runtime_error("the argument is not a text");
    return value.toString();
}

std::optional<qint64> integerOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!json::isInteger(value))
        throw std::runtime_error(QStringLiteral("\"%1\" is not an integer").arg(key).toStdString());
    return value.toInteger();
}

std::optional<double> numberOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a number").arg(key).toStdString());
    return value.toDouble();
}

} // namespace

void CloudServerWebSocketService::handleServerEvent(const QJsonObject &message, const QString &id) {
    const auto record = getServerById(id);
    if (!record)
        return;
    const QString event = message.value(QStringLiteral("event")).toString();
    // Each event runs under its own guard: what it stored before failing stays, its notification is skipped.
    const auto guarded = [&](const QString &failure, const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            qDebug().noquote() << failure + QString::fromUtf8(e.what());
        }
    };
    const QString yellow = QStringLiteral("\033[1;33m");
    const QString reset = QStringLiteral("\033[0m");
    const auto writeLine = [&](const QString &text) { m_store.writeConsole(id, text); };

    if (event == QLatin1String("stats")) {
        guarded(QStringLiteral("处理stats数据错误: "), [&] {
            const QJsonValue arg = firstArg(message);
            if (!arg.isString())
                throw std::runtime_error("the statistics are not a text");
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(arg.toString().toUtf8(), &error);
            if (!document.isObject())
                throw std::runtime_error(error.error == QJsonParseError::NoError ? "the statistics are no object"
                                                                                 : error.errorString().toStdString());
            const QJsonObject stats = document.object();
            m_store.edit(id, CloudServerStore::Statistics, [&](cloud::CloudServer &r) {
                r.uptime = integerOrNull(stats, QStringLiteral("uptime"));
                r.cpuAbsolute = numberOrNull(stats, QStringLiteral("cpu_absolute"));
                r.memoryBytes = integerOrNull(stats, QStringLiteral("memory_bytes"));
                r.diskBytes = integerOrNull(stats, QStringLiteral("disk_bytes"));
                const QJsonValue network = stats.value(QStringLiteral("network"));
                if (!network.isObject())
                    throw std::runtime_error("\"network\" is not an object");
                r.rxBytes = integerOrNull(network.toObject(), QStringLiteral("rx_bytes"));
                r.txBytes = integerOrNull(network.toObject(), QStringLiteral("tx_bytes"));
            });
        });
    } else if (event == QLatin1String("console output")) {
        guarded(QStringLiteral("处理console output事件错误: "),
                [&] { writeConsoleOutput(id, textOrEmpty(firstArg(message))); });
    } else if (event == QLatin1String("install output")) {
        guarded(QStringLiteral("处理install output事件错误: "), [&] {
            const QString text = textOrEmpty(firstArg(message));
            if (text.isEmpty())
                return;
            writeLine(yellow + QStringLiteral("【安装中】") + reset + QLatin1Char(' ') + text);
        });
    } else if (event == QLatin1String("status")) {
        guarded(QStringLiteral("处理status数据错误: "), [&] {
            m_store.edit(id, CloudServerStore::Status, [&](cloud::CloudServer &r) {
                if (r.installStatus == QLatin1String("installing")) {
                    r.setRunningStatus(std::nullopt);
                    r.setStatus(QStringLiteral("installing"));
                } else {
                    r.clearStatus();
                    const QJsonValue arg = firstArg(message);
                    if (!arg.isNull() && !arg.isString())
                        throw std::runtime_error("the status is not a text");
                    r.setRunningStatus(arg.isNull() ? std::nullopt : std::optional<QString>(arg.toString()));
                }
            });
            const QString label =
                record->runningStatusLabel.value_or(record->statusLabel.value_or(QStringLiteral("null")));
            writeLine(yellow + QStringLiteral("服务器状态:") + label + reset);
        });
    } else if (event == QLatin1String("install started")) {
        m_store.edit(id, CloudServerStore::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(std::nullopt);
            r.setStatus(QStringLiteral("installing"));
        });
    } else if (event == QLatin1String("install completed")) {
        m_store.edit(id, CloudServerStore::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(kOfflineState);
            r.clearStatus();
        });
    } else if (event == QLatin1String("daemon message")) {
        guarded(QStringLiteral("处理daemon message事件错误: "), [&] {
            const QString text = textOrEmpty(firstArg(message));
            if (!text.contains(QLatin1String("(restoring)")))
                return;
            m_store.edit(id, CloudServerStore::Status, [](cloud::CloudServer &r) {
                r.setRunningStatus(std::nullopt);
                r.setStatus(QStringLiteral("restore"));
            });
            writeLine(yellow + QStringLiteral("【正在回档】") + reset + QLatin1Char(' ') + text);
        });
    } else if (event == QLatin1String("backup restore completed")) {
        m_store.edit(id, CloudServerStore::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(kOfflineState);
            r.clearStatus();
        });
        writeLine(yellow + QStringLiteral("【回档完成】你现在可以启动服务器了") + reset);
    } else if (event == QLatin1String("token expiring")) {
        qDebug().noquote() << (QStringLiteral("服务器 ") + record->name +
                               QStringLiteral(" 的令牌即将过期，准备刷新..."));
        m_tasks.start(refreshToken(id));
    }
}

} // namespace kivo

#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

// KIVO_DEV_UPDATE_VERSION=2.0.1 makes the check offer that version; unset, there is no update.
QString offeredVersion() { return qEnvironmentVariable("KIVO_DEV_UPDATE_VERSION").trimmed(); }

const QString kReleaseNotes =
    QStringLiteral("<h3>新功能</h3><ul><li>房间列表支持按延迟排序</li><li>新增云服务器自动续费</li></ul>"
                   "<h3>优化</h3><ul><li>启动速度提升约 30%</li><li>聊天图片加载更流畅</li></ul>"
                   "<h3>修复</h3><ul><li>修复部分情况下托盘图标不显示的问题</li></ul>"
                   "<p>详情见 <a href=\"http://127.0.0.1:8787/\">更新日志</a></p>");

// Serves the test installer slowly (about 1 MiB/s) so the update screen's progress can be watched.
class SlowFileServer : public QTcpServer {
public:
    explicit SlowFileServer(qint64 size, QObject *parent) : QTcpServer(parent), m_size(size) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket *socket) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_requests[socket] += socket->readAll();
            if (!m_requests[socket].contains("\r\n\r\n"))
                return;
            m_requests.remove(socket);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                          QByteArray::number(m_size) + "\r\nConnection: close\r\n\r\n");
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qint64>(0);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                const qint64 chunk = qMin<qint64>(64 * 1024, m_size - *sent);
                socket->write(QByteArray(chunk, 'k'));
                *sent += chunk;
                if (*sent >= m_size) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(62);
        });
    }

    qint64 m_size;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

} // namespace

KIVO_DEV_ROUTES(version) {
    context.server.setHandler("GET", "/sysVersion/checkUpdate", [](const RecordedRequest &request) {
        const QString offered = offeredVersion();
        const QString running = request.query.queryItemValue(QStringLiteral("appVersion"));
        if (offered.isEmpty() || offered == running)
            return FakeReply::ok(QJsonObject{{"isUpdate", false}});
        return FakeReply::ok(QJsonObject{{"isUpdate", true}, {"targetVersion", offered}, {"content", kReleaseNotes}});
    });

    auto *files = new SlowFileServer(8 * 1024 * 1024, &context.server);
    files->listen(QHostAddress::LocalHost);
    QPointer<SlowFileServer> guard(files);
    context.server.setHandler("GET", "/sysVersion/appDownload", [guard](const RecordedRequest &request) {
        const QString version = request.query.queryItemValue(QStringLiteral("appVersion"));
        if (version.isEmpty() || !guard)
            return FakeReply::raw("not found", 404);
        FakeReply reply = FakeReply::raw({}, 302);
        reply.headers.append({"Location", "http://127.0.0.1:" + QByteArray::number(guard->serverPort()) +
                                              "/kivo_update_" + QUrl::toPercentEncoding(version) + ".exe"});
        return reply;
    });

    context.server.setHandler("GET", "/sysVersion/getVersionRecord", [](const RecordedRequest &) {
        return FakeReply::ok(
            QJsonArray{QJsonObject{{"id", "3"},
                                   {"appVersion", "1.0.0"},
                                   {"content", QStringLiteral("<p>首个正式版本：房间、好友、频道与云服务器。</p>")},
                                   {"createTime", "2026-03-01T10:00:00"}},
                       QJsonObject{{"id", "2"},
                                   {"appVersion", "0.9.0"},
                                   {"content", QStringLiteral("<p>公测版本：新增游戏分类与热门游戏。</p>")},
                                   {"createTime", "2026-01-15T10:00:00"}},
                       QJsonObject{{"id", "1"},
                                   {"appVersion", "0.8.0"},
                                   {"content", QStringLiteral("<p>内测版本。</p>")},
                                   {"createTime", "2025-12-01T10:00:00"}}});
    });
}

// Stand-in for the virtual network's node program on Linux, so the play engine's whole join runs on
// loopback. "-q getToken <home>" prints the token kept in the home folder; "-C <home>" serves the local
// API on 127.0.0.1 at local.conf's primaryPort. An optional fakenode.json in the home folder sets
// "virtualIp" (default 127.1.53.x), "okAfterMs" (how long a joined network takes to reach "OK"),
// "assignAddress" (false: "OK" without an address) and "peers" (answered verbatim by GET /peer). Without
// "peers", GET /peer lists the other stand-ins on this machine that joined one of its networks, each reached
// directly (loopback is the most direct path there is): they find each other through a folder per network under
// the temporary folder.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString randomHex(int digits) {
    QString text;
    for (int i = 0; i < digits; ++i)
        text += QString::number(QRandomGenerator::global()->bounded(16), 16);
    return text;
}

// Where the stand-ins of this user on this machine note the networks they joined: <folder>/<nwid>/<address>,
// holding the stand-in's process id.
QString registryFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kivo-fakenode-networks-%1").arg(::getuid()));
}

bool processAlive(const QByteArray &pidText) {
    bool ok = false;
    const qint64 pid = pidText.trimmed().toLongLong(&ok);
    return ok && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

struct Network {
    QString nwid;
    qint64 joinedAt = 0;
};

class FakeNode : public QObject {
public:
    explicit FakeNode(QString home) : m_home(std::move(home)) {}

    bool start(QString *error) {
        const QJsonObject localConf = QJsonDocument::fromJson(readFile(path("local.conf"))).object();
        const int port = localConf.value("settings").toObject().value("primaryPort").toInt();
        if (port < 1 || port > 65535) {
            *error = QStringLiteral("local.conf has no primaryPort");
            return false;
        }
        m_token = QString::fromUtf8(readFile(path("authtoken.secret"))).trimmed();
        if (m_token.isEmpty()) {
            m_token = randomHex(24);
            writeFile(path("authtoken.secret"), m_token.toUtf8());
        }
        m_address = QString::fromUtf8(readFile(path("identity.public"))).trimmed();
        if (m_address.isEmpty()) {
            m_address = randomHex(10);
            writeFile(path("identity.public"), m_address.toUtf8());
        }
        m_config = QJsonDocument::fromJson(readFile(path("fakenode.json"))).object();
        const QStringList remembered = QDir(path("networks.d")).entryList({"*.conf"}, QDir::Files);
        for (const QString &name : remembered) {
            m_networks.insert(name.chopped(5), Network{name.chopped(5), 0});
            announce(name.chopped(5));
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
            *error = m_server.errorString();
            return false;
        }
        // Gone with its home folder: a test's temporary folder never leaves a node behind.
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            if (!QDir(m_home).exists())
                QCoreApplication::exit(0);
        });
        m_watchdog.start(500);
        return true;
    }

private:
    QString path(const char *name) const { return QDir(m_home).filePath(QString::fromLatin1(name)); }

    void accept() {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket) {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        m_buffers.remove(socket);
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        QByteArray auth;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "x-zt1-auth")
                auth = line.mid(colon + 1).trimmed();
        }
        int status = 200;
        QJsonValue body;
        if (request.size() < 2) {
            status = 400;
        } else if (QString::fromUtf8(auth) != m_token) {
            status = 401;
            body = QJsonObject{{"error", "unauthorized"}};
        } else {
            body = answer(request.at(0), QUrl::fromPercentEncoding(request.at(1)), &status);
        }
        QByteArray payload = body.isArray()    ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                             : body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                               : QByteArray("{}");
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                      "Content-Length: " + QByteArray::number(payload.size()) + "\r\nConnection: close\r\n\r\n" +
                      payload);
        socket->disconnectFromHost();
    }

    QString virtualIp() const {
        const QString configured = m_config.value("virtualIp").toString();
        if (!configured.isEmpty())
            return configured;
        return QStringLiteral("127.1.53.%1").arg(2 + qHash(m_address) % 250);
    }

    QJsonObject networkJson(const Network &network) const {
        const qint64 age = QDateTime::currentMSecsSinceEpoch() - network.joinedAt;
        const bool ok = age >= m_config.value("okAfterMs").toInt(0);
        QJsonArray addresses;
        if (ok && m_config.value("assignAddress").toBool(true))
            addresses.append(virtualIp() + QStringLiteral("/24"));
        return {{"nwid", network.nwid},
                {"status", ok ? "OK" : "REQUESTING_CONFIGURATION"},
                {"assignedAddresses", addresses}};
    }

    QJsonValue answer(const QByteArray &method, const QString &target, int *status) {
        if (method == "GET" && target == QLatin1String("/status"))
            return QJsonObject{{"address", m_address}, {"online", true}};
        if (method == "GET" && target == QLatin1String("/network")) {
            QJsonArray list;
            for (const Network &network : std::as_const(m_networks))
                list.append(networkJson(network));
            return list;
        }
        if (method == "GET" && target == QLatin1String("/peer"))
            return m_config.contains("peers") ? m_config.value("peers").toArray() : peers();
        if (target.startsWith(QLatin1String("/network/"))) {
            const QString nwid = target.mid(9);
            if (nwid.isEmpty() || nwid.contains(QLatin1Char('/')) || nwid.startsWith(QLatin1Char('.'))) {
                *status = 400;
                return QJsonObject{{"error", "bad network id"}};
            }
            QDir().mkpath(path("networks.d"));
            const QString file = QDir(path("networks.d")).filePath(nwid + QStringLiteral(".conf"));
            if (method == "POST") {
                if (!m_networks.contains(nwid))
                    m_networks.insert(nwid, Network{nwid, QDateTime::currentMSecsSinceEpoch()});
                writeFile(file, nwid.toUtf8());
                announce(nwid);
                return networkJson(m_networks.value(nwid));
            }
            if (method == "DELETE") {
                if (!m_networks.remove(nwid)) {
                    *status = 404;
                    return QJsonObject{{"error", "not a member"}};
                }
                QFile::remove(file);
                QFile::remove(QDir(registryFolder()).filePath(nwid + QLatin1Char('/') + m_address));
                return QJsonObject{{"result", true}};
            }
        }
        *status = 404;
        return QJsonObject{{"error", "not found"}};
    }

    void announce(const QString &nwid) const {
        const QString folder = QDir(registryFolder()).filePath(nwid);
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(m_address), QByteArray::number(QCoreApplication::applicationPid()));
    }

    // The other stand-ins in this node's networks, as the node's peer list shows a peer with a direct path.
    QJsonArray peers() const {
        QJsonArray list;
        QStringList seen;
        for (const Network &network : m_networks) {
            const QDir folder(QDir(registryFolder()).filePath(network.nwid));
            for (const QString &address : folder.entryList(QDir::Files)) {
                if (address == m_address || seen.contains(address) || !processAlive(readFile(folder.filePath(address))))
                    continue;
                seen.append(address);
                list.append(QJsonObject{
                    {"address", address},
                    {"role", "LEAF"},
                    {"latency", 0},
                    {"tunneled", false},
                    {"paths",
                     QJsonArray{QJsonObject{{"address", "127.0.0.1/9993"}, {"active", true}, {"preferred", true}}}}});
            }
        }
        return list;
    }

    QString m_home;
    QString m_token;
    QString m_address;
    QJsonObject m_config;
    QMap<QString, Network> m_networks;
    QTcpServer m_server;
    QTimer m_watchdog;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("-q") && args.at(1) == QLatin1String("getToken")) {
        const QString token = QString::fromUtf8(readFile(QDir(args.at(2)).filePath("authtoken.secret"))).trimmed();
        if (token.isEmpty()) {
            std::fprintf(stderr, "no token in %s\n", qPrintable(args.at(2)));
            return 1;
        }
        std::printf("%s\n", qPrintable(token));
        return 0;
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("-C")) {
        FakeNode node(args.at(1));
        QString error;
        if (!node.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return app.exec();
    }
    std::fprintf(stderr, "usage: -C <home> | -q getToken <home>\n");
    return 2;
}

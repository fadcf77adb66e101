#include "dev_clock.h"
#include "dev_context.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <QWebSocket>
#include <cstdio>

// Local stand-in of the platform's server with a stateful demo data set. Loopback only.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivo-devserver"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                                  QStringLiteral("8787"));
    parser.addOption(portOption);
    QCommandLineOption nowOption(
        QStringLiteral("now"),
        QStringLiteral("Start the server's clock at this ISO-8601 time (default: the system's)."),
        QStringLiteral("time"));
    parser.addOption(nowOption);
    parser.process(app);
    if (parser.isSet(nowOption) && !kivo::dev::startClockAt(parser.value(nowOption))) {
        std::fprintf(stderr, "kivo-devserver: --now takes an ISO-8601 time such as 2026-12-18T01:10:00Z\n");
        return 1;
    }

    kivo::test::FakeApiServer server;
    kivo::dev::DevContext context{server};
    kivo::dev::installAllRoutes(context);

    // The app-wide WebSocket: only a known token offered as the subprotocol is let in.
    server.setWebSocketGate([&context](const QHash<QByteArray, QByteArray> &headers) {
        const QString token = QString::fromUtf8(headers.value("sec-websocket-protocol")).split(',').value(0).trimmed();
        return context.tokens.contains(token);
    });
    QTimer keepAlive;
    QObject::connect(&keepAlive, &QTimer::timeout, &server, [&server] { server.sendText(QStringLiteral("ping")); });
    keepAlive.start(20000);

    const quint16 port = parser.value(portOption).toUShort();
    if (!server.listen(port)) {
        std::fprintf(stderr, "kivo-devserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("kivo-devserver listening on %s (demo phone %s, password %s)\n", qPrintable(server.origin()),
                qPrintable(kivo::dev::kDemoPhone), qPrintable(kivo::dev::kDemoPassword));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

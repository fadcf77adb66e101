// A conversation flooded in the signed-in window, on the path a member takes: the development server writes a
// history into 木木's conversation (2,000 messages by default), the member opens the conversation and reads it back
// until the view holds it all, then 木木 writes 50 messages a second for a minute, each pushed with its
// conversation's update as the server does. A probe times the UI thread meanwhile. Reports the longest stall and
// the gaps over a frame, how long after the flood's last message was due the view showed it, and what the pushes
// cost in conversation requests.

#include "stall_probe.h"
#include "ui/dev_server_window.h"

#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace kivo;

namespace {

const QString kSession = QStringLiteral("s-mumu");

// A development control of the server at `origin`: its reply's body, or an empty object.
QJsonObject control(const QString &origin, const QString &path, const QJsonObject &body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return QJsonDocument::fromJson(reply->readAll()).object().value("body").toObject();
}

// The conversation requests (getSessionItem) the server at `origin` took after the one numbered `*seen`, which
// becomes the last it took.
int conversationRequestsAfter(const QString &origin, qint64 *seen) {
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(origin + QStringLiteral("/dev/requests?after=%1").arg(*seen)))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject log = QJsonDocument::fromJson(reply->readAll()).object().value("body").toObject();
    *seen = log.value("last").toInteger();
    int count = 0;
    for (const QJsonValue &request : log.value("requests").toArray())
        count +=
            request.toObject().value("path").toString().startsWith(QLatin1String("/friendSession/getSessionItem/"));
    return count;
}

// Runs the event loop until `done` holds, looking every millisecond; false after `boundMs`.
template <typename Done> bool runUntil(Done done, int boundMs) {
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    if (done())
        return true;
    look.start(1);
    bound.start(boundMs);
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // Line by line: a sanitizer's leak report at exit ends the process without flushing what was buffered.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A conversation flooded in the signed-in window."));
    parser.addHelpOption();
    QCommandLineOption historyOption(QStringLiteral("history"), QStringLiteral("Messages held before the flood."),
                                     QStringLiteral("n"), QStringLiteral("2000"));
    QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Messages pushed."), QStringLiteral("n"),
                                   QStringLiteral("3000"));
    QCommandLineOption rateOption(QStringLiteral("per-second"), QStringLiteral("Messages pushed a second."),
                                  QStringLiteral("n"), QStringLiteral("50"));
    parser.addOptions({historyOption, countOption, rateOption});
    parser.process(app);
    const int history = parser.value(historyOption).toInt();
    const int count = qMax(1, parser.value(countOption).toInt());
    const double perSecond = qMax(1.0, parser.value(rateOption).toDouble());

    test::DevServerWindow ui;
    if (!ui.start()) {
        std::fprintf(stderr, "the development server did not start or the sign-in failed\n");
        return 1;
    }
    const QString origin = ui.app.core->api.baseUrl().chopped(4);
    control(origin, QStringLiteral("/dev/floodConversation"), {{"sessionId", kSession}, {"history", history}});

    ui.router->go(QStringLiteral("/friend/session-item/") + kSession);
    SessionItemPage *page = nullptr;
    const auto opened = [&] {
        page = qobject_cast<SessionItemPage *>(ui.router->currentPage());
        return page && page->chat() && page->chat()->isVisible() && !page->messages().isEmpty() &&
               page->chat()->history()->isLaidOut();
    };
    if (!runUntil(opened, 30000)) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }
    // Read back until the view holds the whole history, as a member scrolling up would.
    while (page->hasMore() && page->messages().size() < history) {
        page->loadMoreMessages();
        if (!runUntil([&] { return !page->isLoadingMore() && !page->chat()->hasPostedState(); }, 30000)) {
            std::fprintf(stderr, "an older page did not come\n");
            return 1;
        }
    }
    ChatWidget *chat = page->chat();
    chat->scrollToBottom();
    runUntil([&] { return !chat->history()->hasIdleWork(); }, 30000);
    const qsizetype held = page->messages().size();
    qint64 seen = 0;
    conversationRequestsAfter(origin, &seen);

    StallProbe probe;
    if (qEnvironmentVariableIsSet("KIVO_BENCH_STALLS"))
        probe.onStall([](double atMs, double gapMs, double busyMs) {
            std::fprintf(stderr, "stall %.1f ms (work %.1f ms) ending %.3f s into the flood\n", gapMs, busyMs,
                         atMs / 1000);
        });
    probe.start();
    if (qEnvironmentVariableIsSet("KIVO_BENCH_MONOTONIC")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "flood starts at %ld.%09ld\n", long(now.tv_sec), long(now.tv_nsec));
    }
    const double startCpu = StallProbe::threadCpuMs();
    const QJsonObject flood = control(origin, QStringLiteral("/dev/floodConversation"),
                                      {{"sessionId", kSession}, {"count", count}, {"perSecond", perSecond}});
    const qint64 endsAt = qint64(flood.value("endsAt").toDouble());
    const QString lastText = QStringLiteral("刷屏消息 %1\\n").arg(count);
    const auto lastShown = [&] {
        const QList<ChatMessage> &shown = chat->state().messages;
        return !shown.isEmpty() && shown.first().content.contains(lastText);
    };
    const bool arrived = runUntil(lastShown, int(count * 1000 / perSecond) + 600000);
    const qint64 shownAt = QDateTime::currentMSecsSinceEpoch();
    probe.stop();
    const double cpu = StallProbe::threadCpuMs() - startCpu;
    const int requests = conversationRequestsAfter(origin, &seen);

    std::printf("conversation flood in the window: %d messages at %.0f a second over %lld held\n", count, perSecond,
                static_cast<long long>(held));
    if (!arrived) {
        std::printf("  the last message never showed\n");
        ui.stop();
        return 1;
    }
    std::printf("  longest UI-thread stall: %.1f ms, %.1f s into the flood; %d over 16 ms, %d over 50 ms\n",
                probe.longestMs(), probe.longestAtMs() / 1000, probe.over16(), probe.over50());
    std::printf("  most work of the UI thread between two ticks: %.1f ms, %.1f s into the flood (the stalls above also "
                "count time other processes had the core)\n",
                probe.longestBusyMs(), probe.longestBusyAtMs() / 1000);
    std::printf("  last message shown %lld ms after it was due; UI thread CPU %.1f s\n",
                static_cast<long long>(shownAt - endsAt), cpu / 1000);
    std::printf("  conversation requests (getSessionItem) during the flood: %d\n", requests);
    ui.stop();
    return 0;
}

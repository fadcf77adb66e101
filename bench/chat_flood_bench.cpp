// Conversation under a flood, twice: messages pushed into an open conversation of 50 at about 230 a second (3,000 by
// default), then at 50 a second into one holding 2,000 (1,500 by default, half a minute). Each is taken in as a
// conversation takes a push: put at the newest end of the owner's list, the view told to read the list with its next
// frame and sent to its newest message. Reports how late each message shows (from its arrival until the view holds it,
// to within a millisecond) and the longest stall of the UI thread, against the goals.
#include "stall_probe.h"

#include "models/chat_message.h"
#include "pages/chat/widgets/chat_widget.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kivo;

namespace {

constexpr double kPerSecond = 230;
constexpr double kShowGoalMs = 100;
constexpr double kStallGoalMs = 50;
// At 50 a second over a long history, no message may cost more than a frame.
constexpr double kSteadyStallGoalMs = 16;

int runLength = 3;

ChatMessage message(int i, const QDateTime &time) {
    DeltaDocument text;
    text.insert(QStringLiteral("刷屏消息 %1：今晚一起开黑吗？\n").arg(i));
    // Runs of a few messages per sender, as a busy group conversation has them.
    const QString sender = QString::number(i / runLength % 4);
    return ChatMessage::create(QStringLiteral("f%1").arg(i), sender, QStringLiteral("玩家") + sender, std::nullopt,
                               QStringLiteral("text"), text.toJsonText(), time);
}

struct Flood {
    int count = 3000;        // messages pushed
    double perSecond = 230;  // arrival rate
    int held = 50;           // messages the conversation holds before the flood
    double stallGoalMs = 50; // longest stall allowed
};

void run(const Flood &flood) {
    const int count = flood.count;
    const double perSecond = flood.perSecond;
    const QDateTime start = QDateTime::fromString(QStringLiteral("2024-05-01T20:00:00"), Qt::ISODate);

    QList<ChatMessage> messages; // newest first, as the owner keeps them
    for (int i = -flood.held; i < 0; ++i)
        messages.prepend(message(i, start.addSecs(i)));
    QWidget window;
    window.resize(900, 700);
    ChatWidget::Options options;
    auto *chat = new ChatWidget(options, {std::nullopt, messages, false, false}, &window);
    chat->resize(window.size());
    window.show();
    chat->scrollToBottom();
    QCoreApplication::processEvents();

    QList<double> late(count, -1);
    QElapsedTimer clock;
    StallProbe probe;
    int next = 0;
    int shown = 0;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, [&] {
        // Every message due by now arrives; each is taken in on its own, as pushes are.
        while (next < count && clock.nsecsElapsed() / 1e6 >= next * 1000 / perSecond) {
            const int i = next++;
            messages.prepend(message(i, start.addMSecs(qint64(i * 1000 / perSecond))));
            chat->postState([&messages] { return ChatWidget::State{std::nullopt, messages, false, false}; });
            QTimer::singleShot(0, chat, [chat] { chat->scrollToBottom(); });
        }
        if (next == count)
            feed.stop();
    });
    // A message shows once the view holds it (the view takes posted lists a frame at a time).
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int held = int(chat->state().messages.size()) - flood.held;
        for (; shown < held; ++shown)
            late[shown] = clock.nsecsElapsed() / 1e6 - shown * 1000 / perSecond;
        if (shown == count)
            loop.quit();
    });
    const double cpuAtStart = StallProbe::threadCpuMs();
    clock.start();
    probe.start();
    feed.start(2);
    watch.start(1);
    loop.exec();
    probe.stop();
    const double totalS = clock.nsecsElapsed() / 1e9;
    const double cpuMs = StallProbe::threadCpuMs() - cpuAtStart;

    std::sort(late.begin(), late.end());
    std::printf("flood: %d messages at %.0f a second into a conversation of %d; took %.1f s (the flood lasts %.1f s)\n",
                count, perSecond, flood.held, totalS, count / perSecond);
    std::printf("goal: each message shown within %.0f ms of arriving, no stall over %.0f ms\n", kShowGoalMs,
                flood.stallGoalMs);
    std::printf(
        "shown after arriving: median %.1f ms, p95 %.1f ms, max %.1f ms, over %.0f ms: %lld\n", late[late.size() / 2],
        late[late.size() * 95 / 100], late.last(), kShowGoalMs,
        static_cast<long long>(std::count_if(late.begin(), late.end(), [](double d) { return d > kShowGoalMs; })));
    std::printf("UI thread: longest stall %.1f ms (%s), its own work within one stall at most %.1f ms, stalls over 16 "
                "ms: %d, over 50 ms: %d\n",
                probe.longestMs(), probe.longestMs() <= flood.stallGoalMs ? "met" : "MISSED", probe.longestBusyMs(),
                probe.over16(), probe.over50());
    std::printf("UI thread's work per message (the feed's included): %.2f ms\n", cpuMs / count);
    std::printf("groups at the end: %lld\n\n", static_cast<long long>(chat->groups().size()));
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppStyle::applyTheme(ThemeProvider::instance().theme());
    // The first argument: messages of the fast flood; the second: messages a sender sends in a row (one sender
    // floods when it exceeds the count); the third: messages of the steady flood over a long history.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    runLength = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int steady = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1500;
    // The fourth: the history the steady flood meets; the cost of a message must not grow with it.
    const int history = argc > 4 ? std::max(1, std::atoi(argv[4])) : 2000;
    // A burst into a short conversation.
    run({count, kPerSecond, 50, kStallGoalMs});
    // A busy conversation with a long history: every message must cost a frame at most, however long it grows.
    run({steady, 50, history, kSteadyStallGoalMs});
    return 0;
}

// Conversation view benchmark: a history of 10,000 messages in 2,000 groups. Times building the view,
// each of 100 scroll steps from the newest to the oldest message (layout and paint) and the work the list
// leaves for between frames, and appending one message; reports the resident memory the view adds.
#include "resident_memory.h"

#include "models/chat_message.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

using namespace kivo;

namespace {

constexpr int kMessages = 10000;
constexpr int kPerGroup = 5;
constexpr int kSteps = 100;
// One frame for appending a message and for each scroll step (its 95th percentile).
constexpr double kFrameGoalMs = 16;

QList<ChatMessage> history() {
    QList<ChatMessage> newestFirst;
    newestFirst.reserve(kMessages);
    const QDateTime start = QDateTime::fromString(QStringLiteral("2023-01-01T08:00:00"), Qt::ISODate);
    for (int i = kMessages - 1; i >= 0; --i) {
        const int group = i / kPerGroup;
        DeltaDocument text;
        text.insert(QStringLiteral("第 %1 条消息，").arg(i));
        text.insert(QStringLiteral("加粗"), {{"bold", true}});
        text.insert(QStringLiteral(" 以及一些普通的文字内容。\n"));
        newestFirst.append(ChatMessage::create(
            QString::number(i), QString::number(group % 2), QStringLiteral("玩家%1").arg(group % 2), std::nullopt,
            QStringLiteral("text"), text.toJsonText(), start.addSecs(qint64(group) * 3600 + i % kPerGroup * 30)));
    }
    return newestFirst;
}

void flush(QWidget *window) {
    QCoreApplication::processEvents();
    window->repaint();
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppStyle::applyTheme(ThemeProvider::instance().theme());
    const QList<ChatMessage> messages = history();
    const double baseMb = residentMb();

    QElapsedTimer timer;
    timer.start();
    QWidget window;
    window.resize(900, 700);
    ChatWidget::Options options;
    auto *chat = new ChatWidget(options, {std::nullopt, messages, false, false}, &window);
    chat->resize(window.size());
    window.show();
    chat->scrollToBottom();
    flush(&window);
    const double buildMs = timer.nsecsElapsed() / 1e6;

    QScrollBar *bar = chat->history()->verticalScrollBar();
    QList<double> steps;
    QList<double> between;
    for (int step = 1; step <= kSteps; ++step) {
        timer.restart();
        bar->setValue(bar->maximum() * (kSteps - step) / kSteps);
        flush(&window);
        steps.append(timer.nsecsElapsed() / 1e6);
        // What the list leaves for between frames (rows about to come into view, widgets to delete),
        // done before the next step as an event loop does between input events.
        timer.restart();
        while (chat->history()->hasIdleWork())
            QCoreApplication::processEvents();
        between.append(timer.nsecsElapsed() / 1e6);
    }
    const double viewMb = residentMb() - baseMb;

    QList<ChatMessage> more = messages;
    more.prepend(ChatMessage::create(QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("玩家1"), std::nullopt,
                                     QStringLiteral("text"), QStringLiteral("[{\"insert\":\"新消息\\n\"}]"),
                                     messages.first().createTime.addSecs(10)));
    timer.restart();
    chat->setState({std::nullopt, more, false, false});
    chat->scrollToBottom();
    flush(&window);
    const double appendMs = timer.nsecsElapsed() / 1e6;

    std::sort(steps.begin(), steps.end());
    double total = 0;
    for (double s : steps)
        total += s;
    std::printf("messages %d, groups %lld, rows with widgets at the end %d\n", kMessages,
                static_cast<long long>(chat->groups().size()), chat->history()->materializedCount());
    std::printf("build and show at the newest message: %.1f ms\n", buildMs);
    std::printf("scroll steps (%d): mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms, over 16 ms: %lld\n", kSteps,
                total / steps.size(), steps[steps.size() / 2], steps[steps.size() * 95 / 100], steps.last(),
                static_cast<long long>(std::count_if(steps.begin(), steps.end(), [](double s) { return s > 16; })));
    std::sort(between.begin(), between.end());
    std::printf("work between frames per step: median %.2f ms, max %.2f ms\n", between[between.size() / 2],
                between.last());
    std::printf("append one message: %.2f ms\n", appendMs);
    const double stepP95 = steps[steps.size() * 95 / 100];
    std::printf("goal: append one message within %.0f ms (%s); scroll step p95 within %.0f ms (%s)\n", kFrameGoalMs,
                appendMs <= kFrameGoalMs ? "met" : "missed", kFrameGoalMs, stepP95 <= kFrameGoalMs ? "met" : "missed");
    std::printf("resident memory added by the view: %.1f MB\n", viewMb);
    return 0;
}

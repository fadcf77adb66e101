#include "test_registry.h"

#include "chat_test_data.h"
#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_widget.h"
#include "test_helpers.h"
#include "ui/pages/chat/chat_paging.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

constexpr int kOlderPageSize = 50;

// Conversations shaped as the development server's, ending at `now`, newest first.
QList<ChatMessage> pagedConversation(const QString &shape, const QDateTime &now) {
    QList<ChatMessage> oldestFirst;
    const auto add = [&](const QString &user, const QDateTime &time) {
        oldestFirst.append(chatMessage(QStringLiteral("m%1").arg(oldestFirst.size() + 1), user, time));
    };
    if (shape == QLatin1String("friend")) {
        // Every 37 minutes over five days, two to one, then a few lines in the last half hour.
        for (int i = 0; i < 130; ++i)
            add(i % 3 == 1 ? QStringLiteral("me") : QStringLiteral("friend"), now.addSecs(-60LL * (130 - i) * 37));
        for (int i = 0; i < 6; ++i)
            add(QStringLiteral("friend"), now.addSecs(-60LL * (30 - 5 * i)));
        add(QStringLiteral("friend"), now.addSecs(-5 * 60));
    } else if (shape == QLatin1String("run")) {
        // One member's lines, a minute apart: one long run, laid out in several rows.
        for (int i = 0; i < 123; ++i)
            add(QStringLiteral("me"), now.addSecs(-60LL * (123 - i)));
    } else {
        // Two members taking turns a minute apart, a day ago.
        for (int i = 0; i < 72; ++i)
            add(i % 2 ? QStringLiteral("host") : QStringLiteral("guest"), now.addDays(-1).addSecs(60LL * (10 + i)));
    }
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst;
}

// An owner that hands the view one older page at a time, from the next turn of the event loop, and fails the
// first asks for its second page.
struct PagingOwner {
    QList<ChatMessage> all; // newest first
    int failures = 0;
    int shown = 0;
    ChatWidget::State state;
    ChatWidget *chat = nullptr;

    void show(int count) {
        shown = int(qMin<qsizetype>(count, all.size()));
        state.messages = all.mid(0, shown);
        state.hasMore = shown < all.size();
    }
    void askOlder() {
        if (!state.hasMore || state.isLoadingMore)
            return;
        state.isLoadingMore = true;
        state.loadError.clear();
        chat->setState(state);
        QTimer::singleShot(0, chat, [this] {
            state.isLoadingMore = false;
            if (failures > 0) {
                --failures;
                state.loadError = QStringLiteral("服务器繁忙");
            } else {
                show(shown + kOlderPageSize);
            }
            chat->setState(state);
        });
    }
};

} // namespace

// Reading a long conversation back to its start with the wheel: a page that comes, or fails, leaves every message
// the reader sees where it is, whatever days, dividers and runs it brings, at any hour the conversation ends.
class TestChatPaging : public QObject {
    Q_OBJECT
private slots:
    void olderPagesLeaveTheReaderInPlace_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QTime>("endsAt");
        QTest::addColumn<int>("failures");
        for (const QTime &time : {QTime(0, 14), QTime(1, 10), QTime(12, 0), QTime(23, 59)})
            QTest::addRow("friend, ending %s", qPrintable(time.toString("HH:mm"))) << "friend" << time << 0;
        QTest::newRow("friend, a page failing twice") << "friend" << QTime(1, 10) << 2;
        // The run crosses midnight in its first page, in its second, or not at all.
        for (const QTime &time : {QTime(0, 30), QTime(1, 30), QTime(12, 0)})
            QTest::addRow("one member's run, ending %s", qPrintable(time.toString("HH:mm"))) << "run" << time << 0;
        QTest::newRow("one member's run, a page failing") << "run" << QTime(1, 30) << 1;
        QTest::newRow("turns across midnight") << "turns" << QTime(23, 30) << 0;
        QTest::newRow("turns in one day") << "turns" << QTime(12, 0) << 1;
    }
    void olderPagesLeaveTheReaderInPlace() {
        QFETCH(QString, shape);
        QFETCH(QTime, endsAt);
        QFETCH(int, failures);
        PagingOwner owner;
        owner.all = pagedConversation(shape, QDateTime(QDate(2026, 12, 18), endsAt, Qt::UTC));
        owner.failures = failures;
        owner.show(kOlderPageSize);

        KitWindow kit{QSize(800, 600)};
        auto *layout = new QVBoxLayout(kit.window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        ChatWidget::Options options;
        options.onLoadMore = [&owner] { owner.askOlder(); };
        options.onRetry = [&owner] { owner.askOlder(); };
        options.editor = [](QWidget *parent) {
            auto *editor = new QLabel(QStringLiteral("编辑器"), parent);
            editor->setFixedHeight(48);
            return editor;
        };
        owner.chat = new ChatWidget(options, owner.state, kit.window.get());
        layout->addWidget(owner.chat);
        owner.chat->scrollToBottom();
        QVERIFY(QTest::qWaitForWindowExposed(kit.window.get()));
        QTRY_VERIFY(owner.chat->history()->isLaidOut() && !owner.chat->history()->hasIdleWork());
        QTRY_COMPARE(owner.chat->history()->verticalScrollBar()->value(),
                     owner.chat->history()->verticalScrollBar()->maximum());

        const QString fault = wheelChatToOldest(owner.chat, 600);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(owner.chat->state().messages.size(), owner.all.size());
        QCOMPARE(owner.failures, 0);
    }
};

KIVO_TEST(TestChatPaging)
#include "test_chat_paging.moc"

#include "test_registry.h"

#include "chat_test_data.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_begin_header.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "pages/chat/widgets/chat_skeleton.h"
#include "pages/chat/widgets/chat_widget.h"
#include "rich_text/custom_image_embed_builder.h"
#include "test_helpers.h"
#include "views/busy_spinner.h"
#include "views/user_avatar.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

namespace {

// A day of alternating senders, newest first, enough to scroll.
QList<ChatMessage> history(int count) {
    QList<ChatMessage> messages;
    const QDateTime start = chatTime("2024-05-01T09:00:00");
    for (int i = count - 1; i >= 0; --i)
        messages.append(chatMessage(QString::number(i), QString::number(i % 3), start.addSecs(i * 60)));
    return messages;
}

// The ids of the messages a group shows, top to bottom.
QStringList shownMessageIds(QWidget *group) {
    QList<QWidget *> shown;
    for (QWidget *w : group->findChildren<QWidget *>())
        if (w->property("chatMessageId").isValid() && w->isVisibleTo(group))
            shown.append(w);
    std::sort(shown.begin(), shown.end(), [group](QWidget *a, QWidget *b) {
        return a->mapTo(group, QPoint()).y() < b->mapTo(group, QPoint()).y();
    });
    QStringList ids;
    for (QWidget *w : std::as_const(shown))
        ids.append(w->property("chatMessageId").toString());
    return ids;
}

} // namespace

class TestChatGrouping : public QObject {
    Q_OBJECT
private slots:
    void groups_data() {
        QTest::addColumn<QStringList>("senders"); // oldest first
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QStringList>("days");
        const QStringList sameDay{"2024-05-01T10:00:00", "2024-05-01T10:01:00", "2024-05-01T10:02:00",
                                  "2024-05-01T10:03:00"};
        QTest::newRow("A A B A") << QStringList{"a", "a", "b", "a"} << sameDay << QList<int>{2, 1, 1}
                                 << QStringList{"2024-05-01", "2024-05-01", "2024-05-01"};
        QTest::newRow("midnight splits one sender")
            << QStringList{"a", "a"} << QStringList{"2024-05-01T23:59:00", "2024-05-02T00:01:00"} << QList<int>{1, 1}
            << QStringList{"2024-05-01", "2024-05-02"};
        QTest::newRow("a day coming back joins its own day")
            << QStringList{"a", "b", "a"}
            << QStringList{"2024-05-01T10:00:00", "2024-05-02T10:00:00", "2024-05-01T11:00:00"} << QList<int>{1, 1, 1}
            << QStringList{"2024-05-01", "2024-05-01", "2024-05-02"};
        // The day the message carries, not the local one.
        QTest::newRow("own offset") << QStringList{"a"} << QStringList{"2024-03-01T01:30:00+08:00"} << QList<int>{1}
                                    << QStringList{"2024-03-01"};
        QTest::newRow("empty") << QStringList{} << QStringList{} << QList<int>{} << QStringList{};
    }
    void groups() {
        QFETCH(QStringList, senders);
        QFETCH(QStringList, times);
        QFETCH(QList<int>, sizes);
        QFETCH(QStringList, days);
        QList<ChatMessage> newestFirst;
        for (int i = 0; i < senders.size(); ++i)
            newestFirst.prepend(chatMessage(QString::number(i), senders[i], chatTime(times[i])));
        const auto groups = ChatWidget::groupMessages(newestFirst);
        QList<int> gotSizes;
        QStringList gotDays;
        for (const auto &group : groups) {
            gotSizes.append(int(group.messages.size()));
            gotDays.append(group.dateKey);
            QCOMPARE(group.userId, group.messages.first().userId);
            QCOMPARE(group.createTime, group.messages.first().createTime);
        }
        QCOMPARE(gotSizes, sizes);
        QCOMPARE(gotDays, days);
    }
};

class TestChatWidget : public QObject {
    Q_OBJECT

    struct View {
        KitWindow kit{QSize(800, 600)};
        int loadMoreCalls = 0;
        int editorsBuilt = 0;
        ChatWidget *chat = nullptr;

        View(ChatWidget::State state, bool canSend = true, bool show = true) {
            auto *layout = new QVBoxLayout(kit.window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            ChatWidget::Options options;
            options.onLoadMore = [this] { ++loadMoreCalls; };
            options.canSend = canSend;
            options.editor = [this](QWidget *parent) {
                ++editorsBuilt;
                auto *editor = new QLabel(QStringLiteral("编辑器"), parent);
                editor->setFixedHeight(48);
                return editor;
            };
            chat = new ChatWidget(options, std::move(state), show ? kit.window.get() : nullptr);
            if (show) {
                layout->addWidget(chat);
                chat->show();
                layout->activate();
            }
        }
        QScrollBar *bar() const { return chat->history()->verticalScrollBar(); }
    };

private slots:
    void header_data() {
        QTest::addColumn<bool>("withBegin");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("rows");
        QTest::newRow("only the header") << true << false << 0 << 1;
        QTest::newRow("older pages remain") << true << true << 3 << 3;
        QTest::newRow("room without header") << false << false << 3 << 3;
        QTest::newRow("header above history") << true << false << 3 << 4;
    }
    void header() {
        QFETCH(bool, withBegin);
        QFETCH(bool, hasMore);
        QFETCH(int, messages);
        QFETCH(int, rows);
        ChatWidget::State state;
        if (withBegin)
            state.begin = ChatBegin::forFriend(std::nullopt, QStringLiteral("小明"));
        state.hasMore = hasMore;
        state.messages = history(messages);
        View view(state);
        QCOMPARE(view.chat->history()->rowCount(), rows);
        auto *header = qobject_cast<ChatBeginHeader *>(view.chat->history()->widgetAt(0));
        QCOMPARE(header != nullptr, withBegin && !hasMore);
        if (header)
            QCOMPARE(header->subtitleLabel()->text(), QStringLiteral("这是您与 小明 的聊天记录"));
    }

    // The view's loader draws the senders' pictures and the web pictures in their messages.
    void messagesLoadThroughTheViewsLoader() {
        FakeApiServer server;
        QVERIFY(server.listen());
        const QByteArray png = pngBytes(QSize(8, 8), Qt::red);
        server.setReply("GET", "/u/a.png", FakeReply::raw(png, 200, "image/png"));
        server.setReply("GET", "/img/p.png", FakeReply::raw(png, 200, "image/png"));
        const QString picture = server.origin() + QStringLiteral("/img/p.png");
        ChatMessage message = chatMessage("1", "a", chatTime("2024-05-01T10:00:00"), deltaPicture(picture));
        message.headPortrait = server.origin() + QStringLiteral("/u/a.png");
        ImageLoader images;
        KitWindow kit;
        ChatWidget::Options options;
        options.imageLoader = &images;
        ChatWidget::State state;
        state.messages = {message};
        auto *chat = new ChatWidget(options, state, kit.window.get());
        chat->resize(800, 600);
        chat->show();
        auto *group = qobject_cast<ChatMessageGroupWidget *>(chat->history()->widgetAt(0));
        QVERIFY(group);
        QTRY_VERIFY(group->avatar()->isShowingPicture());
        auto *builder = group->findChild<CustomImageEmbedBuilder *>();
        QVERIFY(builder);
        QTRY_VERIFY(builder->isLoaded(picture));
    }

    void headerAppearsWhenNoOlderPageRemains() {
        ChatWidget::State state{ChatBegin::forChannel(QStringLiteral("综合"), {}), history(3), true, false};
        View view(state);
        QVERIFY(!view.chat->showsHeader());
        state.hasMore = false;
        view.chat->setState(state);
        auto *header = qobject_cast<ChatBeginHeader *>(view.chat->history()->widgetAt(0));
        QVERIFY(header);
        QCOMPARE(header->subtitleLabel()->text(), QStringLiteral("这是您与 综合 频道的开头"));
    }

    void spinnerWhileLoadingOlder() {
        View view({std::nullopt, history(3), true, true});
        QVERIFY(view.chat->loadingSpinner()->isVisible());
        view.chat->setState({std::nullopt, history(3), true, false});
        QVERIFY(!view.chat->loadingSpinner()->isVisible());
    }

    void loadMoreNearTop_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("calls");
        QTest::newRow("at the top") << 0 << false << 1;
        QTest::newRow("50 px") << 50 << false << 1;
        QTest::newRow("51 px") << 51 << false << 0;
        QTest::newRow("top while loading") << 0 << true << 0;
    }
    void loadMoreNearTop() {
        QFETCH(int, offset);
        QFETCH(bool, loading);
        QFETCH(int, calls);
        View view({std::nullopt, history(60), true, loading});
        view.chat->scrollToBottom();
        QVERIFY(view.bar()->value() > 500);
        view.loadMoreCalls = 0;
        view.bar()->setValue(offset);
        QCOMPARE(view.loadMoreCalls, calls);
    }

    void scrollToBottom() {
        // Asked before the history is laid out (a conversation just opened), it lands at the bottom once shown.
        View hidden({std::nullopt, history(60), false, false}, true, false);
        hidden.chat->scrollToBottom();
        QCOMPARE(hidden.bar()->value(), 0);
        hidden.kit.window->layout()->addWidget(hidden.chat);
        hidden.chat->show();
        QTRY_VERIFY(hidden.bar()->maximum() > 0);
        QTRY_COMPARE(hidden.bar()->value(), hidden.bar()->maximum());
        QWidget *newestShown = hidden.chat->history()->widgetAt(hidden.chat->history()->rowCount() - 1);
        QVERIFY(newestShown);
        QVERIFY(hidden.chat->history()->viewport()->rect().intersects(newestShown->geometry()));
        delete hidden.chat;

        View view({std::nullopt, history(60), false, false});
        view.chat->scrollToBottom();
        QVERIFY(view.bar()->maximum() > 0);
        QCOMPARE(view.bar()->value(), view.bar()->maximum());
        // The newest group is on screen.
        const int last = view.chat->history()->rowCount() - 1;
        QWidget *newest = view.chat->history()->widgetAt(last);
        QVERIFY(newest);
        QVERIFY(view.chat->history()->viewport()->rect().intersects(newest->geometry()));
    }

    // A conversation shown while its first page loads opens at the newest message when the page arrives;
    // a reader who scrolled up stays where they are when a message arrives.
    void firstPageOpensAtTheNewestMessage() {
        View view({std::nullopt, {}, true, false});
        view.chat->setState({std::nullopt, history(60), true, false});
        QTRY_VERIFY(view.bar()->maximum() > 0);
        QTRY_COMPARE(view.bar()->value(), view.bar()->maximum());

        view.bar()->setValue(view.bar()->maximum() / 2);
        const int reading = view.bar()->value();
        QList<ChatMessage> more = history(61);
        view.chat->setState({std::nullopt, more, true, false});
        QCoreApplication::processEvents();
        QCOMPARE(view.bar()->value(), reading);
    }

    // A new message touches only the newest group; older groups keep their widgets.
    void appendUpdatesInPlace() {
        QList<ChatMessage> messages = history(6);
        View view({std::nullopt, messages, false, false});
        auto *history = view.chat->history();
        QList<QWidget *> before;
        for (int i = 0; i < history->rowCount(); ++i)
            before.append(history->widgetAt(i));
        QVERIFY(!before.contains(nullptr));
        auto *lastGroup = qobject_cast<ChatMessageGroupWidget *>(before.last());
        const QString lastSender = messages.first().userId;
        messages.prepend(chatMessage("new", lastSender, messages.first().createTime.addSecs(30)));
        messages[0].loading = true;
        view.chat->setState({std::nullopt, messages, false, false});
        QCOMPARE(history->rowCount(), before.size());
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(history->widgetAt(i), before[i]);
        QVERIFY(lastGroup->messageWidget("new"));
        // Sent: the same row loses its spinner.
        QWidget *row = lastGroup->messageWidget("new");
        messages[0] = messages[0].copyWith(std::nullopt, false);
        view.chat->setState({std::nullopt, messages, false, false});
        QCOMPARE(lastGroup->messageWidget("new"), row);
        QVERIFY(!row->findChild<BusySpinner *>());
    }

    // Every change of the owner's list leaves each shown group exactly as a full regrouping would.
    void changesMatchFullGrouping_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("new message, same sender") << "newSame";
        QTest::newRow("new message, other sender") << "newOther";
        QTest::newRow("older page") << "older";
        QTest::newRow("edit in the middle") << "edit";
        QTest::newRow("removed in the middle") << "remove";
        // Counted from a newer end, an older page starts with messages the list already holds.
        QTest::newRow("older page repeating the oldest run") << "overlap2";
        QTest::newRow("older page repeating the oldest runs") << "overlap3";
    }
    void changesMatchFullGrouping() {
        QFETCH(QString, change);
        const QDateTime start = chatTime("2024-05-01T09:00:00");
        QList<ChatMessage> messages; // pairs of one sender, newest first
        for (int i = 11; i >= 0; --i)
            messages.append(chatMessage(QString::number(i), QString::number(i / 2 % 2), start.addSecs(i * 60)));
        View view({std::nullopt, messages, false, false});
        const QDateTime later = messages.first().createTime.addSecs(30);
        if (change == QLatin1String("newSame"))
            messages.prepend(chatMessage("new", messages.first().userId, later));
        else if (change == QLatin1String("newOther"))
            messages.prepend(chatMessage("new", "other", later));
        else if (change == QLatin1String("older"))
            messages.append(chatMessage("old", messages.last().userId, start.addSecs(-60)));
        else if (change.startsWith(QLatin1String("overlap")))
            messages.append(messages.mid(messages.size() - change.back().digitValue()));
        else if (change == QLatin1String("edit"))
            messages[5].errorMsg = QStringLiteral("发送失败");
        else
            messages.removeAt(5);
        view.chat->setState({std::nullopt, messages, false, false});
        const auto expected = ChatWidget::groupMessages(messages);
        QCOMPARE(view.chat->groups(), expected);
        auto *history = view.chat->history();
        QCOMPARE(history->rowCount(), expected.size());
        for (int i = 0; i < history->rowCount(); ++i) {
            auto *group = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i));
            if (!group)
                continue;
            QCOMPARE(group->group(), expected[i]);
            // Every message of the group shows, in order.
            QStringList expectedIds;
            for (const ChatMessage &m : expected[i].messages)
                expectedIds.append(m.id);
            QTRY_COMPARE(shownMessageIds(group), expectedIds);
        }
    }

    void editorOrNotice() {
        View allowed({std::nullopt, {}, false, false}, true);
        QCOMPARE(allowed.editorsBuilt, 1);
        QVERIFY(allowed.chat->editor());
        QVERIFY(!allowed.chat->noPermissionNotice());

        View refused({std::nullopt, {}, false, false}, false);
        QCOMPARE(refused.editorsBuilt, 0);
        QVERIFY(refused.chat->noPermissionNotice());
        auto *text = refused.chat->noPermissionNotice()->findChild<QLabel *>();
        QCOMPARE(text->text(), QStringLiteral("你没有权限在此频道发送消息"));
    }

    void skeletonPulses() {
        KitWindow kit;
        auto *skeleton = new ChatSkeleton(kit.window.get());
        skeleton->resize(600, 500);
        skeleton->show();
        QVERIFY(skeleton->isAnimating());
        const QColor first = skeleton->shapeColor();
        QTRY_VERIFY(skeleton->shapeColor() != first);
    }
};

KIVO_TEST(TestChatGrouping)
KIVO_TEST(TestChatWidget)
#include "test_chat_widget.moc"

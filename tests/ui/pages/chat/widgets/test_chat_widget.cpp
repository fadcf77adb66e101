#include "test_registry.h"

#include "chat_test_data.h"
#include "delivered_sizes.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_begin_header.h"
#include "pages/chat/widgets/chat_content_factory.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_message_group_widget.h"
#include "pages/chat/widgets/chat_skeleton.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/chat/widgets/hover_message_widget.h"
#include "rich_text/custom_image_embed_builder.h"
#include "test_helpers.h"
#include "views/busy_spinner.h"
#include "views/user_avatar.h"

#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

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

    // The view's loader draws the header's picture, the senders' pictures and the web pictures in their
    // messages, each held no larger than it is shown.
    void messagesLoadThroughTheViewsLoader() {
        FakeApiServer server;
        QVERIFY(server.listen());
        const QByteArray large = pngBytes(QSize(3000, 2000), Qt::red);
        server.setReply("GET", "/u/a.png", FakeReply::raw(large, 200, "image/png"));
        server.setReply("GET", "/img/p.png", FakeReply::raw(large, 200, "image/png"));
        server.setReply("GET", "/u/begin.png", FakeReply::raw(large, 200, "image/png"));
        const QString picture = server.origin() + QStringLiteral("/img/p.png");
        const QString beginPicture = server.origin() + QStringLiteral("/u/begin.png");
        ChatMessage message = chatMessage("1", "a", chatTime("2024-05-01T10:00:00"), deltaPicture(picture));
        message.headPortrait = server.origin() + QStringLiteral("/u/a.png");
        ImageLoader images;
        const DeliveredSizes headerSizes(images, QUrl(beginPicture));
        const DeliveredSizes messageSizes(images, QUrl(picture));
        const DeliveredSizes avatarSizes(images, QUrl(*message.headPortrait));
        KitWindow kit;
        ChatWidget::Options options;
        options.imageLoader = &images;
        ChatWidget::State state;
        state.begin = ChatBegin::forFriend(beginPicture, QStringLiteral("小明"));
        state.messages = {message};
        auto *chat = new ChatWidget(options, state, kit.window.get());
        chat->resize(800, 600);
        chat->show();
        QVERIFY(chat->showsHeader());
        auto *group = qobject_cast<ChatMessageGroupWidget *>(chat->history()->widgetAt(1));
        QVERIFY(group);
        QTRY_VERIFY(group->avatar()->isShowingPicture());
        auto *builder = group->findChild<CustomImageEmbedBuilder *>();
        QVERIFY(builder);
        QTRY_VERIFY(builder->isLoaded(picture));
        QTRY_VERIFY(!headerSizes.sizes().isEmpty());
        const qreal dpr = chat->devicePixelRatioF();
        const QStringList beyond{
            headerSizes.beyond(QSizeF(64, 64), dpr),
            messageSizes.beyond(QSizeF(ChatContentFactory::kPictureMaxWidth, 16384), qGuiApp->devicePixelRatio()),
            avatarSizes.beyond(group->avatar()->size(), dpr)};
        QVERIFY2(beyond.join(QString()).isEmpty(), qPrintable(beyond.join(QStringLiteral("; "))));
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

    // At the top nothing moves, yet every way of asking to go further up asks for the older page, once
    // per ask; going down or asking while a page loads asks for nothing.
    void askingAtTheTopLoadsMore_data() {
        QTest::addColumn<QString>("ask");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("calls");
        QTest::newRow("wheel up") << "wheel up" << false << 1;
        QTest::newRow("wheel down") << "wheel down" << false << 0;
        QTest::newRow("Page Up") << "PageUp" << false << 1;
        QTest::newRow("Up") << "Up" << false << 1;
        QTest::newRow("Home") << "Home" << false << 1;
        QTest::newRow("handle dragged up") << "drag" << false << 1;
        QTest::newRow("wheel up while loading") << "wheel up" << true << 0;
        QTest::newRow("Page Up while loading") << "PageUp" << true << 0;
    }
    void askingAtTheTopLoadsMore() {
        QFETCH(QString, ask);
        QFETCH(bool, loading);
        QFETCH(int, calls);
        View view({std::nullopt, history(60), true, loading});
        ChatHistoryList *history = view.chat->history();
        QTRY_VERIFY(view.bar()->maximum() > 500);
        view.bar()->setValue(0);
        QCoreApplication::processEvents();
        view.loadMoreCalls = 0;
        history->setFocus();
        if (ask.startsWith(QLatin1String("wheel"))) {
            const QPoint at = history->viewport()->rect().center();
            QWheelEvent wheel(at, history->viewport()->mapToGlobal(at), QPoint(),
                              QPoint(0, ask.endsWith(QLatin1String("up")) ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(history->viewport(), &wheel);
        } else if (ask == QLatin1String("drag")) {
            QScrollBar *bar = view.bar();
            QTRY_VERIFY(bar->isVisible() && bar->height() > 0);
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = Qt::Vertical;
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = option.sliderValue = bar->value();
            option.pageStep = bar->pageStep();
            option.singleStep = bar->singleStep();
            const QRect handle =
                bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
            QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
            QTest::mouseMove(bar, handle.center() - QPoint(0, 10));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, handle.center() - QPoint(0, 10));
        } else {
            const QHash<QString, Qt::Key> keys{{"PageUp", Qt::Key_PageUp}, {"Up", Qt::Key_Up}, {"Home", Qt::Key_Home}};
            QTest::keyClick(history, keys.value(ask));
        }
        if (ask != QLatin1String("wheel down"))
            QCOMPARE(view.bar()->value(), 0);
        // Asked for once the action is over; nothing more comes after that.
        QTRY_COMPARE(view.loadMoreCalls, calls);
        QCoreApplication::processEvents();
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

    // Pushes taken in within one frame show together: one regroup and layout for the lot, every message
    // shown in order, the view at the newest one when it was there, left where the reader was otherwise.
    void burstOfPushesShowsInOneFrame_data() {
        QTest::addColumn<bool>("atBottom");
        QTest::addColumn<int>("pushes");
        // Posted as the owner's list read when the frame comes, rather than a copy per push.
        QTest::addColumn<bool>("readWithFrame");
        QTest::newRow("at the newest message") << true << 40 << false;
        QTest::newRow("scrolled up") << false << 40 << false;
        QTest::newRow("one push") << true << 1 << false;
        QTest::newRow("read with the frame, at the newest message") << true << 40 << true;
        QTest::newRow("read with the frame, scrolled up") << false << 40 << true;
    }
    void burstOfPushesShowsInOneFrame() {
        QFETCH(bool, atBottom);
        QFETCH(int, pushes);
        QFETCH(bool, readWithFrame);
        int reads = 0;
        QList<ChatMessage> messages = history(60);
        View view({std::nullopt, messages, false, false});
        view.chat->setFrameInterval(0);
        view.chat->scrollToBottom();
        if (!atBottom)
            view.bar()->setValue(view.bar()->maximum() / 2);
        const int reading = view.bar()->value();
        const int rebuilds = view.chat->rebuildCount();
        QStringList pushed;
        for (int i = 0; i < pushes; ++i) {
            // Runs of three per sender, as a busy conversation has them.
            const QString id = QStringLiteral("p%1").arg(i);
            messages.prepend(chatMessage(id, QString::number(i / 3 % 2), messages.first().createTime.addSecs(1)));
            pushed.append(id);
            if (readWithFrame) {
                view.chat->postState([&] {
                    ++reads;
                    return ChatWidget::State{std::nullopt, messages, false, false};
                });
            } else {
                view.chat->postState({std::nullopt, messages, false, false});
            }
            if (atBottom)
                view.chat->scrollToBottom();
        }
        QTRY_VERIFY(!view.chat->hasPostedState());
        QCOMPARE(view.chat->rebuildCount(), rebuilds + 1);
        QCOMPARE(reads, readWithFrame ? 1 : 0);
        QCOMPARE(view.chat->state().messages, messages);
        QCOMPARE(view.chat->groups(), ChatWidget::groupMessages(messages));
        if (atBottom) {
            QTRY_COMPARE(view.bar()->value(), view.bar()->maximum());
            // The newest rows are on screen and show the pushed messages in order, top to bottom.
            auto *history = view.chat->history();
            QStringList shown;
            for (int i = 0; i < history->rowCount(); ++i) {
                QWidget *row = history->widgetAt(i);
                if (row && history->viewport()->rect().intersects(row->geometry()))
                    shown += shownMessageIds(row);
            }
            const QStringList newest = pushed.mid(qMax(0, pushes - 6));
            QVERIFY2(shown.mid(shown.size() - newest.size()) == newest, qPrintable(shown.join(',')));
        } else {
            QCOMPARE(view.bar()->value(), reading);
        }
    }

    // The view keeps no share of the owner's list once a few of its messages changed: a shared list would be
    // copied whole at the owner's next push, so every message of a busy conversation would cost a copy of its
    // history, and the view's old copy dropped whole with the next frame.
    void theOwnersListIsLeftToTheOwner_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("change");
        const QStringList ways{"set", "posted", "read with the frame"};
        const QStringList changes{"push", "burst", "update", "older page"};
        for (const QString &way : ways)
            for (const QString &change : changes)
                QTest::addRow("%s, %s", qPrintable(way), qPrintable(change)) << way << change;
    }
    void theOwnersListIsLeftToTheOwner() {
        QFETCH(QString, way);
        QFETCH(QString, change);
        QList<ChatMessage> messages = history(400);
        View view({std::nullopt, messages, true, false});
        view.chat->setFrameInterval(0);
        view.chat->scrollToBottom();
        const auto hand = [&] {
            if (way == "set")
                view.chat->setState({std::nullopt, messages, true, false});
            else if (way == "posted")
                view.chat->postState({std::nullopt, messages, true, false});
            else
                view.chat->postState([&messages] { return ChatWidget::State{std::nullopt, messages, true, false}; });
        };
        // Twice: the first change may find the list the view was made with still shared.
        for (int round = 0; round < 2; ++round) {
            const QString id = QStringLiteral("r%1").arg(round);
            if (change == "push") {
                messages.prepend(chatMessage(id, "0", messages.first().createTime.addSecs(5)));
            } else if (change == "burst") {
                for (int i = 0; i < 20; ++i)
                    messages.prepend(chatMessage(id + QString::number(i), QString::number(i % 2),
                                                 messages.first().createTime.addSecs(5)));
            } else if (change == "update") {
                messages[200] = messages[200].copyWith(std::nullopt, std::nullopt, QStringLiteral("发送失败") + id);
            } else {
                for (int i = 0; i < 20; ++i)
                    messages.append(chatMessage(id + QString::number(i), "1", messages.last().createTime.addSecs(-60)));
            }
            hand();
            QTRY_VERIFY(!view.chat->hasPostedState());
            QCOMPARE(view.chat->state().messages, messages);
            QVERIFY2(messages.isDetached(), "the view still shares the owner's list");
        }
        QCOMPARE(view.chat->groups(), ChatWidget::groupMessages(messages));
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

    // One sender's long run reads as one group: a single avatar and name, then every message in order with
    // no gap between the rows it is laid out in; a message added to it leaves the earlier rows alone.
    void longRunReadsAsOneGroup() {
        const QDateTime start = chatTime("2024-05-01T09:00:00");
        QList<ChatMessage> messages;
        const int count = ChatWidget::kRowStartEvery * 4 + 5;
        for (int i = count - 1; i >= 0; --i)
            messages.append(chatMessage(QString::number(i), "a", start.addSecs(i)));
        View view({std::nullopt, messages, false, false});
        view.kit.window->resize(800, 20000); // every row on screen
        QTRY_COMPARE(view.chat->history()->materializedCount(), view.chat->history()->rowCount());
        auto *history = view.chat->history();
        QCOMPARE(view.chat->groups().size(), 1);
        QVERIFY(history->rowCount() > 1);
        const auto readDown = [&] {
            QStringList ids;
            int avatars = 0;
            for (int i = 0; i < history->rowCount(); ++i) {
                QWidget *row = history->widgetAt(i);
                ids += shownMessageIds(row);
                avatars += int(row->findChildren<UserAvatar *>().size());
                if (i > 0) {
                    QWidget *above = history->widgetAt(i - 1);
                    if (above->geometry().bottom() + 1 != row->geometry().top())
                        return QStringList{QStringLiteral("gap above row %1").arg(i)};
                }
            }
            if (avatars != 1)
                return QStringList{QStringLiteral("%1 avatars").arg(avatars)};
            return ids;
        };
        QStringList expected;
        for (int i = 0; i < count; ++i)
            expected.append(QString::number(i));
        QTRY_COMPARE(readDown(), expected);

        QList<QWidget *> before;
        for (int i = 0; i < history->rowCount() - 1; ++i)
            before.append(history->widgetAt(i));
        const QList<QStringList> earlier = [&] {
            QList<QStringList> shown;
            for (QWidget *row : std::as_const(before))
                shown.append(shownMessageIds(row));
            return shown;
        }();
        messages.prepend(chatMessage("new", "a", start.addSecs(count)));
        view.chat->setState({std::nullopt, messages, false, false});
        expected.append(QStringLiteral("new"));
        QTRY_COMPARE(readDown(), expected);
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(history->widgetAt(i), before[i]);
            QCOMPARE(shownMessageIds(before[i]), earlier[i]);
        }
    }

    // Older messages that join a run at its start, where its first message also starts a row of it: that row
    // becomes one of the run's further rows, shown as such, without a second avatar and name.
    void olderMessagesJoiningARunShowItAsOne() {
        const QDateTime start = chatTime("2024-05-01T09:00:00");
        QList<ChatMessage> oldestFirst;
        for (int i = 0; i < ChatWidget::kRowStartEvery * 4; ++i)
            oldestFirst.append(chatMessage(QStringLiteral("m%1").arg(i), "a", start.addSecs(i)));
        const auto spans = ChatWidget::rowSpans(oldestFirst);
        QVERIFY(spans.size() > 1);
        const qsizetype joined = spans[1].first; // starts a row of the whole run
        const qsizetype end = qMin(oldestFirst.size(), joined + 12);
        const auto newestFirst = [&](qsizetype from) {
            QList<ChatMessage> list = oldestFirst.mid(from, end - from);
            std::reverse(list.begin(), list.end());
            return list;
        };
        View view({std::nullopt, newestFirst(joined), true, false});
        view.kit.window->resize(800, 20000); // every row on screen
        auto *history = view.chat->history();
        QTRY_COMPARE(history->materializedCount(), history->rowCount());
        view.chat->setState({std::nullopt, newestFirst(0), false, false});
        QTRY_COMPARE(history->materializedCount(), history->rowCount());
        QStringList expected;
        for (qsizetype i = 0; i < end; ++i)
            expected.append(oldestFirst[i].id);
        const auto readDown = [&] {
            QStringList ids;
            int avatars = 0;
            for (int i = 0; i < history->rowCount(); ++i) {
                QWidget *row = history->widgetAt(i);
                if (!row)
                    return QStringList{QStringLiteral("row %1 not made").arg(i)};
                ids += shownMessageIds(row);
                for (const UserAvatar *avatar : row->findChildren<UserAvatar *>())
                    avatars += avatar->isVisibleTo(row) ? 1 : 0;
            }
            if (avatars != 1)
                return QStringList{QStringLiteral("%1 avatars").arg(avatars)};
            return ids;
        };
        QTRY_COMPARE(readDown().join(' '), expected.join(' '));
    }

    // Pushes taken in one after another, each ending at the newest message: after every one the groups
    // and rows are those of a full regrouping. A step is "sender time" prepended, "-" for the newest
    // message gone, "!" for the newest message marked as failed.
    void floodMatchesFullGrouping_data() {
        QTest::addColumn<QStringList>("steps");
        QStringList runs;
        for (int i = 0; i < 30; ++i)
            runs.append(QStringLiteral("%1 2024-05-01T09:30:%2").arg(i / 3 % 2).arg(i, 2, 10, QLatin1Char('0')));
        QTest::newRow("runs of three") << runs;
        QTest::newRow("across midnight") << QStringList{"0 2024-05-01T23:59:58", "0 2024-05-02T00:00:01",
                                                        "1 2024-05-02T00:00:02", "1 2024-05-02T00:00:03"};
        QTest::newRow("newest gone and back")
            << QStringList{"0 2024-05-01T09:30:00", "1 2024-05-01T09:30:01", "-", "-", "1 2024-05-01T09:30:02"};
        QTest::newRow("newest marked") << QStringList{"1 2024-05-01T09:30:00", "!", "1 2024-05-01T09:30:01", "!"};
        QTest::newRow("an earlier day comes back") << QStringList{"0 2024-05-02T09:00:00", "0 2024-05-01T09:30:00",
                                                                  "1 2024-05-01T09:31:00", "1 2024-05-02T09:01:00"};
        QTest::newRow("several newest gone") << QStringList{"-", "-", "-", "0 2024-05-01T09:30:00"};
    }
    void floodMatchesFullGrouping() {
        QFETCH(QStringList, steps);
        const QDateTime start = chatTime("2024-05-01T09:00:00");
        QList<ChatMessage> messages;
        for (int i = 5; i >= 0; --i)
            messages.append(chatMessage(QString::number(i), QString::number(i / 2 % 2), start.addSecs(i * 60)));
        View view({std::nullopt, messages, false, false});
        view.chat->scrollToBottom();
        int pushed = 0;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("-")) {
                messages.removeFirst();
            } else if (step == QLatin1String("!")) {
                messages[0].errorMsg = QStringLiteral("发送失败");
            } else {
                const QStringList parts = step.split(QLatin1Char(' '));
                messages.prepend(chatMessage(QStringLiteral("p%1").arg(pushed++), parts[0], chatTime(parts[1])));
            }
            view.chat->setState({std::nullopt, messages, false, false});
            view.chat->scrollToBottom();
            const auto expected = ChatWidget::groupMessages(messages);
            QCOMPARE(view.chat->groups(), expected);
            auto *history = view.chat->history();
            QCOMPARE(history->rowCount(), expected.size());
            for (int i = 0; i < history->rowCount(); ++i) {
                auto *group = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i));
                if (!group)
                    continue;
                QCOMPARE(group->group(), expected[i]);
                QCOMPARE(group->showsDayDivider(), i == 0 || expected[i - 1].dateKey != expected[i].dateKey);
                QStringList expectedIds;
                for (const ChatMessage &m : expected[i].messages)
                    expectedIds.append(m.id);
                QTRY_COMPARE(shownMessageIds(group), expectedIds);
            }
        }
    }

    // Jumping back and forth through a long history, where rows far apart take the widgets of rows gone out of
    // sight: every row shows its own run as it is, texts, times, day dividers, failures and sends in progress.
    void jumpsShowEveryRowAsItIs() {
        QList<ChatMessage> messages; // built oldest first
        const QDateTime start = chatTime("2024-05-01T09:00:00");
        int id = 0;
        for (int run = 0; run < 24; ++run) {
            // Runs of 1 to 46 messages (the long ones laid out in several rows), a new day every 8 runs.
            const int length = run * 13 % 47 + 1;
            const QDateTime runStart = start.addDays(run / 8).addSecs(run * 600);
            for (int k = 0; k < length; ++k, ++id) {
                const QString key = QString::number(id);
                ChatMessage m = chatMessage(key, QString::number(run % 3), runStart.addSecs(k * 60),
                                            id % 11 == 0 ? QStringLiteral("纯文本 ") + key : QString());
                if (id % 7 == 0)
                    m.errorMsg = QStringLiteral("发送失败 ") + key;
                m.loading = id % 5 == 0;
                messages.prepend(m);
            }
        }
        View view({std::nullopt, messages, false, false});
        QTRY_VERIFY(view.chat->history()->isLaidOut() && !view.chat->history()->hasIdleWork());
        const auto groups = ChatWidget::groupMessages(messages);
        struct Expected {
            int group;
            QList<ChatMessage> messages;
        };
        QList<Expected> rows;
        for (int g = 0; g < groups.size(); ++g) {
            const auto &all = groups[g].messages;
            for (const auto &[from, to] : ChatWidget::rowSpans(all))
                rows.append({g, all.mid(from, to - from)});
        }
        auto *history = view.chat->history();
        QCOMPARE(history->rowCount(), rows.size());
        const auto textOf = [](QWidget *message) {
            if (auto *rich = message->findChild<QWidget *>(QStringLiteral("chatRichText")))
                return rich->findChild<QTextDocument *>()->toPlainText().trimmed();
            auto *plain = message->findChild<QLabel *>(QStringLiteral("chatPlainText"));
            return plain ? plain->text() : QString();
        };
        // From both ends towards the middle, and back out.
        QList<int> order;
        for (int i = 0, j = int(rows.size()) - 1; i <= j; ++i, --j)
            order << j << i;
        for (int k = int(order.size()) - 1; k >= 0; k -= 3)
            order << order[k];
        for (const int i : std::as_const(order)) {
            history->verticalScrollBar()->setValue(history->rowTop(i));
            ChatMessageGroupWidget *row = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return (row = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i))) && row->isVisible();
                },
                kWaitBoundMs));
            const Expected &expected = rows[i];
            const ChatMessageGroup &group = groups[expected.group];
            const bool first = expected.messages.first().id == group.messages.first().id;
            const QString where = QStringLiteral("row %1").arg(i);
            QVERIFY2(row->isContinuation() != first, qPrintable(where));
            QStringList ids;
            for (const ChatMessage &m : expected.messages)
                ids.append(m.id);
            QCOMPARE(shownMessageIds(row), ids);
            if (first) {
                QCOMPARE(row->timeLabel()->text(), ChatContentFactory::formatTime(group.createTime));
                const bool divider = expected.group == 0 || groups[expected.group - 1].dateKey != group.dateKey;
                QVERIFY2(row->showsDayDivider() == divider, qPrintable(where));
                if (divider)
                    QCOMPARE(row->dayLabel()->text(), group.dateKey);
            }
            for (int k = 0; k < expected.messages.size(); ++k) {
                const ChatMessage &m = expected.messages[k];
                QWidget *shown = row->messageWidget(m.id);
                QVERIFY2(shown, qPrintable(m.id));
                QCOMPARE(textOf(shown),
                         m.id.toInt() % 11 == 0 ? QStringLiteral("纯文本 ") + m.id : QStringLiteral("消息 ") + m.id);
                auto *error = shown->findChild<QWidget *>(QStringLiteral("chatErrorLine"));
                QVERIFY2(bool(error) == !m.errorMsg.isEmpty(), qPrintable(m.id));
                // The line is as wide as its own message's failure (after its icon).
                if (error)
                    QCOMPARE(error->sizeHint().width(), 18 + error->fontMetrics().horizontalAdvance(m.errorMsg));
                if (!first || k > 0) {
                    auto *line = shown->findChild<HoverMessageWidget *>();
                    QVERIFY2(line && bool(line->spinner()) == m.loading, qPrintable(m.id));
                    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                    QApplication::sendEvent(line, &enter);
                    QCOMPARE(line->gutterText(), m.loading ? QString() : ChatContentFactory::formatTime(m.createTime));
                    QEvent leave(QEvent::Leave);
                    QApplication::sendEvent(line, &leave);
                }
            }
        }
    }

    // Wheeling through the history and messages arriving at its bottom move what is already drawn: the
    // window shows exactly what drawing it anew shows, after every step.
    void scrolledViewShowsWhatARedrawShows() {
        QList<ChatMessage> messages = history(60);
        View view({std::nullopt, messages, false, false});
        view.chat->scrollToBottom();
        QWidget *window = view.kit.window.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto shown = [window] {
            return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const auto redrawn = [window] { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QWidget *viewport = view.chat->history()->viewport();
        const QPoint at = viewport->rect().center();
        for (int step = 0; step < 12; ++step) {
            // Up by whole and partial wheel turns, then back down.
            const int delta = step < 8 ? 120 - step * 10 : -120;
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QTRY_COMPARE(shown(), redrawn());
        }
        view.chat->scrollToBottom();
        for (int push = 0; push < 6; ++push) {
            messages.prepend(chatMessage(QStringLiteral("p%1").arg(push), QString::number(push / 2 % 3),
                                         messages.first().createTime.addSecs(20)));
            view.chat->setState({std::nullopt, messages, false, false});
            view.chat->scrollToBottom();
            QTRY_COMPARE(shown(), redrawn());
        }
        QCOMPARE(view.bar()->value(), view.bar()->maximum());
    }

    // A reader scrolled up into the history while a flood arrives over many frames: the message they read
    // stays where it is on screen, drawn as a redraw draws it; back at the bottom every pushed message shows.
    void readerStaysOnTheirMessageThroughAFlood() {
        QList<ChatMessage> messages = history(80);
        View view({std::nullopt, messages, false, false});
        view.chat->scrollToBottom();
        QWidget *window = view.kit.window.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *history = view.chat->history();
        view.bar()->setValue(view.bar()->maximum() / 3);
        QTRY_VERIFY(!history->hasIdleWork());
        // The message in the middle of the view.
        const QPoint middle = history->viewport()->rect().center();
        QWidget *under = history->viewport()->childAt(middle);
        QString reading;
        for (QWidget *w = under; w && reading.isEmpty(); w = w->parentWidget())
            reading = w->property("chatMessageId").toString();
        QVERIFY(!reading.isEmpty());
        const auto placeOf = [&]() -> std::optional<QPoint> {
            for (int i = 0; i < history->rowCount(); ++i)
                if (auto *row = qobject_cast<ChatMessageGroupWidget *>(history->widgetAt(i)))
                    if (QWidget *m = row->messageWidget(reading))
                        return m->mapTo(history->viewport(), QPoint());
            return std::nullopt;
        };
        const auto place = placeOf();
        QVERIFY(place);
        QStringList pushed;
        for (int frame = 0; frame < 8; ++frame) {
            for (int i = 0; i < 5; ++i) {
                const QString id = QStringLiteral("f%1").arg(pushed.size());
                messages.prepend(
                    chatMessage(id, QString::number(pushed.size() / 3 % 2), messages.first().createTime.addSecs(1)));
                pushed.append(id);
                view.chat->postState([&messages] { return ChatWidget::State{std::nullopt, messages, false, false}; });
            }
            QTRY_VERIFY(!view.chat->hasPostedState());
            QCOMPARE(placeOf(), place);
            QTRY_COMPARE(window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32),
                         window->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
        view.chat->scrollToBottom();
        QTRY_COMPARE(view.bar()->value(), view.bar()->maximum());
        QCOMPARE(view.chat->groups(), ChatWidget::groupMessages(messages));
        // The rows on screen end with the newest pushed messages, in order.
        QStringList shown;
        for (int i = 0; i < history->rowCount(); ++i)
            if (QWidget *row = history->widgetAt(i);
                row && row->isVisible() && history->viewport()->rect().intersects(row->geometry()))
                shown += shownMessageIds(row);
        QVERIFY(shown.size() >= 6);
        QCOMPARE(shown.mid(shown.size() - 6), pushed.mid(pushed.size() - 6));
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

#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/friend/session_page_services.h"

#include "app/main_window.h"
#include "images/image_loader.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"
#include "services/picture_upload.h"
#include "test_gate.h"
#include "test_helpers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kSession = QStringLiteral("s1");
const QJsonObject kMe{{"id", "10001"}, {"nickname", QStringLiteral("柯沃玩家")}};
const QJsonObject kFriend{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}};

QString deltaText(const QString &text) {
    const QJsonArray operations{QJsonObject{{"insert", text + "\n"}}};
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

// The text of a message's Delta document.
QString textOf(const ChatMessage &message) {
    QString text;
    for (const QJsonValue &op : QJsonDocument::fromJson(message.messages.first().content.toUtf8()).array())
        text += op.toObject().value("insert").toString();
    return text.trimmed();
}

// The message texts one row shows, top to bottom.
QStringList rowTexts(QWidget *row) {
    QList<QWidget *> texts = row->findChildren<QWidget *>(QStringLiteral("chatRichText"));
    std::sort(texts.begin(), texts.end(), [row](QWidget *a, QWidget *b) {
        return a->mapTo(row, QPoint(0, 0)).y() < b->mapTo(row, QPoint(0, 0)).y();
    });
    QStringList out;
    for (QWidget *text : std::as_const(texts))
        if (text->isVisibleTo(row))
            out.append(text->findChild<QTextDocument *>()->toPlainText().trimmed());
    return out;
}

} // namespace

// A conversation in the main window against the fake server, driven by the editor and the wheel while
// messages arrive.
class TestConversationWindow : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<MainWindow> window;
    QPointer<SessionItemPage> page;
    QList<QJsonObject> stored; // oldest first, as the server keeps them
    Gate olderPage;
    std::function<void()> beforeOlderPage;
    int nextId = 1;

    QJsonObject store(const QJsonObject &user, const QString &content, const QDateTime &time) {
        const QJsonObject record{{"id", QStringLiteral("m%1").arg(nextId++)},
                                 {"sessionId", kSession},
                                 {"content", content},
                                 {"createTime", time.toString(Qt::ISODate)},
                                 {"user", user}};
        stored.append(record);
        return record;
    }

    // Pages of 50 counted from the newest message the server holds when it is asked.
    FakeReply pageOf(int number) const {
        QJsonArray list;
        for (qsizetype i = stored.size() - 1 - qsizetype(number - 1) * 50; i >= 0 && list.size() < 50; --i)
            list.append(stored[i]);
        return FakeReply::ok(QJsonObject{{"list", list}, {"isNested", stored.size() > number * 50}});
    }

    // A wheel turn over the middle of the history as the window system delivers it: to the widget under the
    // pointer, then up through its parents until one takes it.
    void wheel(int delta) {
        ChatHistoryList *history = page->chat()->history();
        const QPoint at = history->viewport()->mapTo(window.get(), history->viewport()->rect().center());
        for (QWidget *w = window->childAt(at); w; w = w->parentWidget()) {
            QWheelEvent event(w->mapFrom(window.get(), QPointF(at)), window->mapToGlobal(QPointF(at)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Taken only when handled and accepted, as the application delivers it.
            const bool handled = QApplication::sendEvent(w, &event);
            if ((handled && event.isAccepted()) || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
                return;
        }
    }

    // Every message text the history shows, oldest first, read row by row as the reader scrolls through.
    QStringList readHistory() {
        ChatHistoryList *history = page->chat()->history();
        QScrollBar *bar = history->verticalScrollBar();
        QStringList out;
        for (int i = 0; i < history->rowCount(); ++i) {
            bar->setValue(history->rowTop(i));
            QWidget *row = nullptr;
            if (!QTest::qWaitFor([&] { return (row = history->widgetAt(i)) && row->isVisible(); }, kWaitBoundMs))
                return out << QStringLiteral("<row %1 not shown>").arg(i);
            out.append(rowTexts(row));
        }
        return out;
    }

private slots:
    void initTestCase() {
        fixture.setUp();
        fixture.server.setHandler("GET", "/friendRecord/getFriendRecord", [this](const RecordedRequest &request) {
            const int number = request.query.queryItemValue("currentPage").toInt();
            if (number == 1)
                return pageOf(1);
            if (beforeOlderPage)
                beforeOlderPage();
            return pageOf(number).heldBy(&olderPage);
        });
        // What the member sends is stored and pushed back, as the server does.
        fixture.server.setHandler("POST", "/friendRecord/doSend", [this](const RecordedRequest &request) {
            const QJsonObject record =
                store(kMe, request.json().toObject().value("content").toString(), QDateTime::currentDateTime());
            fixture.server.sendJson("chat_new_msg", record);
            return FakeReply::ok();
        });
    }
    void init() {
        fixture.signIn();
        stored.clear();
        const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
        for (int i = 0; i < 100; ++i) // each message a run of its own
            store(i % 2 ? kMe : kFriend, deltaText(QStringLiteral("第%1条").arg(i + 1)), start.addSecs(i * 60));
        window = std::make_unique<MainWindow>();
        OverlayHost::setMain(window->overlayHost());
        window->resize(1280, 800);
        const SessionItemPage::Services services = sessionPageServices(fixture);
        const FriendSession session =
            FriendSession::fromJson({{"id", kSession}, {"type", "friend"}, {"title", QStringLiteral("阿柯")}});
        page = new SessionItemPage(kSession, session, services);
        window->setScreen(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        olderPage.release();
        beforeOlderPage = nullptr;
        OverlayHost::setMain(nullptr);
        window.reset();
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    // The member sends, wheels up into older history and back down while a reply arrives: the history shows
    // every message the conversation holds, in order, the sent one and the reply at the bottom.
    void messagesArrivingWhileAnOlderPageLoadsAllShow() {
        QTRY_COMPARE(page->messages().size(), 50);
        QTRY_VERIFY(fixture.core().webSocket.isConnected() && fixture.server.webSocketCount() == 1);
        ChatHistoryList *history = page->chat()->history();
        QScrollBar *bar = history->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

        auto *edit = qobject_cast<ChatEdit *>(page->chat()->editor());
        QVERIFY(edit);
        edit->editor()->setFocus();
        QTest::keyClicks(edit->editor(), QStringLiteral("ping"));
        QTest::mouseClick(edit->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(fixture.server.requestCount("/friendRecord/doSend"), 1);
        QTRY_VERIFY(!page->messages().first().loading);

        // The friend's reply is stored while the older page is read; its push comes before the page does.
        beforeOlderPage = [this] { store(kFriend, deltaText(QStringLiteral("pong")), QDateTime::currentDateTime()); };
        for (int turn = 0; turn < 400 && !page->isLoadingMore(); ++turn)
            wheel(120);
        QVERIFY(page->isLoadingMore());
        QTRY_COMPARE(fixture.server.requestCount("/friendRecord/getFriendRecord"), 2);
        fixture.server.sendJson("chat_new_msg", stored.last());
        QTRY_COMPARE(page->messages().size(), 52);
        olderPage.release();
        QTRY_VERIFY(!page->isLoadingMore());
        // The older page repeats the two oldest of the first: they are shown once.
        QCOMPARE(page->messages().size(), 100);

        for (int turn = 0; turn < 400 && bar->value() < bar->maximum(); ++turn)
            wheel(-120);
        QCOMPARE(bar->value(), bar->maximum());
        QWidget *last = history->widgetAt(history->rowCount() - 1);
        QVERIFY(last && last->isVisible());
        QCOMPARE(rowTexts(last), QStringList{QStringLiteral("pong")});

        QStringList expected;
        for (auto it = page->messages().crbegin(); it != page->messages().crend(); ++it)
            expected.append(textOf(*it));
        QCOMPARE(expected.mid(expected.size() - 2), (QStringList{QStringLiteral("ping"), QStringLiteral("pong")}));
        QCOMPARE(readHistory(), expected);
        QCOMPARE(QSet<QString>(expected.cbegin(), expected.cend()).size(), expected.size());
    }
};

KIVO_TEST(TestConversationWindow)
#include "test_conversation_window.moc"

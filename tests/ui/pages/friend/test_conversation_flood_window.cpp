#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "generous_waits.h"
#include "ui/dev_server_window.h"

#include "api/friend/friend_session_api.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/session_item_page.h"
#include "routes/app_router.h"
#include "views/elided_label.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <memory>

#include <qcoro/qcoronetworkreply.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A development control of the server at `origin`; the body of its reply.
QCoro::Task<QJsonObject> devControl(QString origin, QString path, QJsonObject body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    co_return QJsonDocument::fromJson(reply->readAll()).object().value("body").toObject();
}

// The conversation requests (getSessionItem) the server at `origin` took after the one numbered `*seen`, which
// becomes the last it took.
QCoro::Task<int> conversationRequestsAfter(QString origin, qint64 *seen) {
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(origin + QStringLiteral("/dev/requests?after=%1").arg(*seen)))));
    co_await reply.get();
    const QJsonObject log = QJsonDocument::fromJson(reply->readAll()).object().value("body").toObject();
    *seen = log.value("last").toInteger();
    int count = 0;
    for (const QJsonValue &request : log.value("requests").toArray())
        count +=
            request.toObject().value("path").toString().startsWith(QLatin1String("/friendSession/getSessionItem/"));
    co_return count;
}

// The Delta text of a message, as it shows.
QString shownText(const ChatMessage &message) {
    QString text;
    for (const QJsonValue &op : QJsonDocument::fromJson(message.content.toUtf8()).array())
        text += op.toObject().value("insert").toString();
    return text.trimmed();
}

} // namespace

// A conversation flooded with messages in the signed-in window against the development server, which pushes each
// message with an update of its conversation: a message costs its own row and no conversation request, the list and
// the page still end with the conversation as it is, and a change of the conversation's name reaches the view
// without putting its history in groups again.
class TestConversationFloodWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    QString origin;
    qint64 seenRequests = 0;

    // Conversation requests since the last count.
    int conversationRequests() { return await(conversationRequestsAfter(origin, &seenRequests)); }

    // Opens a conversation by a click on its row in the list, as a member does; the page once its history shows.
    SessionItemPage *openConversation(const QString &id) {
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        FriendPage *frame = nullptr;
        SessionItemPage *page = nullptr;
        [&] {
            // A click lands where the row is drawn: wait until it is laid out and shown in the list.
            QTRY_VERIFY_WITH_TIMEOUT((frame = ui.window->findChild<FriendPage *>()) && frame->item(id) &&
                                         frame->item(id)->visibleRegion().contains(QPoint(120, 20)),
                                     ::kivo::test::kWaitBoundMs);
            QTest::mouseClick(frame->item(id), Qt::LeftButton, {}, QPoint(120, 20));
            QTRY_VERIFY((page = qobject_cast<SessionItemPage *>(ui.router->currentPage())) && page->sessionId() == id);
            QTRY_VERIFY(page->chat() && page->chat()->isVisible() && !page->messages().isEmpty() &&
                        page->chat()->history()->isLaidOut());
        }();
        return page;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        origin = ui.app.core->api.baseUrl().chopped(4);
    }
    void cleanupTestCase() { ui.stop(); }

    void floodCostsNoRequestPerMessage() {
        const QString session = QStringLiteral("s-mumu");
        SessionItemPage *page = openConversation(session);
        QVERIFY(page);
        auto *frame = ui.window->findChild<FriendPage *>();
        QVERIFY(frame);
        // Settled: the conversation's own requests of the opening are not the flood's.
        QTRY_COMPARE(conversationRequests(), 0);
        const qsizetype held = page->messages().size();

        const int count = 200;
        await(devControl(origin, QStringLiteral("/dev/floodConversation"),
                         {{"sessionId", session}, {"count", count}, {"perSecond", 400}}));
        const QString last = QStringLiteral("刷屏消息 %1").arg(count);
        QTRY_VERIFY(!page->chat()->state().messages.isEmpty() &&
                    shownText(page->chat()->state().messages.first()) == last);
        // Every message once, in the order written, above the history held before.
        const QList<ChatMessage> &shown = page->chat()->state().messages;
        QCOMPARE(shown.size(), held + count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(shownText(shown[i]), QStringLiteral("刷屏消息 %1").arg(count - i));
        // The list ends with the conversation as the server has it.
        QTRY_COMPARE(frame->item(session)->session().lastMessage.value_or(QString()), last);

        // A refresh of the conversation for the list and one for the page, now and then; not one per message.
        const int requests = conversationRequests();
        QVERIFY2(requests < count / 10, qPrintable(QString::number(requests)));
    }

    void renameReachesTheViewWithoutRegrouping() {
        const QString session = QStringLiteral("s-group");
        SessionItemPage *page = openConversation(session);
        QVERIFY(page);
        ChatWidget *chat = page->chat();
        QTRY_VERIFY(!chat->hasPostedState() && !chat->history()->hasIdleWork());
        const qint64 grouped = chat->groupedCount();
        QList<QWidget *> rows;
        for (int i = 0; i < chat->history()->rowCount(); ++i)
            rows.append(chat->history()->widgetAt(i));

        const QString renamed = QStringLiteral("改过名的周末开黑群");
        await(FriendSessionApi(ui.app.core->api, ui.app.core->friendSessions).reviseGroupTitle(session, renamed));
        QTRY_COMPARE(static_cast<ElidedLabel *>(page->titleLabel())->fullText(), renamed);
        QTRY_COMPARE(page->begin().title, renamed);
        QCOMPARE(chat->groupedCount(), grouped);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(chat->history()->widgetAt(i), rows[i]);
    }
};

KIVO_TEST(TestConversationFloodWindow)
#include "test_conversation_flood_window.moc"

#include "../game_fixture.h"
#include "kit/kit_fixture.h"
#include "recording_fakes.h"
#include "reply_counter.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "theme/theme_helper.h"
#include "views/load_error_view.h"
#include "views/themed_icon.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject roomJson(const QString &id, const QString &title, const QString &roomNo, const QString &isPassword = "0",
                     bool allow = true) {
    return {{"id", id},          {"roomNo", roomNo},     {"title", title},           {"maxHeadcount", 4},
            {"joinCount", 1},    {"isAllowJoin", allow}, {"isPassword", isPassword}, {"nickname", "房主"},
            {"headPortrait", ""}};
}

QJsonObject pageJson(const QJsonArray &rooms, bool more) { return {{"list", rooms}, {"isNested", more}}; }

QJsonArray numberedRooms(int from, int count) {
    QJsonArray out;
    for (int i = from; i < from + count; ++i)
        out.append(roomJson(QString("r%1").arg(i), QString("房间%1").arg(i), QString::number(1000 + i)));
    return out;
}

} // namespace

class TestGameRoomsPage : public QObject, public GamePagesBed {
    Q_OBJECT

    std::unique_ptr<FakeSession> session;
    std::unique_ptr<WebSocketService> webSocket;

    struct EngineCall {
        QString roomId;
        QString nwid;
        std::optional<QString> password;
    };
    QList<EngineCall> engineCalls;
    int verifyCountAtEngine = -1;
    bool engineAnswer = true;

    std::unique_ptr<GameRoomsPage> makePage(const QString &gameId = "7") {
        GameRoomsPage::EngineJoin join = [this](QString id, QJsonValue, QString nwid, std::optional<QString> password) {
            return recordEngine(std::move(id), std::move(nwid), std::move(password));
        };
        auto page = std::make_unique<GameRoomsPage>(GameRoomsPage::Route{gameId, "我的世界", "c1", "射击"},
                                                    GameRoomsApi(*api), GameNodesApi(*api), nullptr, *webSocket,
                                                    *navigator, toaster, *images, std::move(join));
        page->resize(1000, 700);
        page->show();
        return page;
    }

    QCoro::Task<bool> recordEngine(QString id, QString nwid, std::optional<QString> password) {
        verifyCountAtEngine = server->requestCount("/gameRooms/joinRoomVerify");
        engineCalls.append({std::move(id), std::move(nwid), std::move(password)});
        co_return engineAnswer;
    }

    static QStringList shown(const GameRoomsPage &page) {
        QStringList out;
        for (const GameRoom &room : page.rooms())
            out.append(room.id + ":" + room.title);
        return out;
    }

    void push(const QJsonObject &body) {
        const QJsonObject frame{{"type", "game_hall_change"}, {"body", body}};
        server->sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    void serveTwoRooms() {
        server->setReply(
            "GET", "/gameRooms/roomPage",
            FakeReply::ok(pageJson({roomJson("r1", "Alpha", "1001"), roomJson("r2", "Beta", "1002", "1")}, false)));
        server->setReply("GET", "/gameRooms/getRoomTotal/7",
                         FakeReply::ok(QJsonObject{{"roomCount", 2}, {"playerCount", 9}}));
    }

private slots:
    void init() {
        QVERIFY(startGames());
        session = std::make_unique<FakeSession>();
        session->storedToken = QStringLiteral("t1");
        webSocket = std::make_unique<WebSocketService>(server->wsUrl(), *session);
        await(webSocket->connect());
        QTRY_VERIFY(webSocket->isConnected());
        engineCalls.clear();
        verifyCountAtEngine = -1;
        engineAnswer = true;
    }
    void cleanup() {
        webSocket.reset();
        session.reset();
        stopGames();
    }

    void pushRules_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("noPassword");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{"r1:Alpha", "r2:Beta"};
        QTest::newRow("create goes on top")
            << "" << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", 7}, {"gameRoomItem", roomJson("r3", "Gamma", "1003")}}
            << QStringList{"r3:Gamma", "r1:Alpha", "r2:Beta"};
        QTest::newRow("create for another game")
            << "" << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", "8"}, {"gameRoomItem", roomJson("r3", "Gamma", "1003")}}
            << both;
        QTest::newRow("filter refuses a locked room")
            << "" << true
            << QJsonObject{{"type", "createRoom"},
                           {"gameId", "7"},
                           {"gameRoomItem", roomJson("r3", "Gamma", "1003", "1")}}
            << both;
        QTest::newRow("filter takes an open room")
            << "" << true
            << QJsonObject{{"type", "createRoom"},
                           {"gameId", "7"},
                           {"gameRoomItem", roomJson("r3", "Gamma", "1003", "0")}}
            << QStringList{"r3:Gamma", "r1:Alpha", "r2:Beta"};
        QTest::newRow("search matches the title")
            << "  AbC " << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r3", "xxabcxx", "55")}}
            << QStringList{"r3:xxabcxx", "r1:Alpha", "r2:Beta"};
        QTest::newRow("search matches the room number")
            << "12" << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r3", "other", "1234")}}
            << QStringList{"r3:other", "r1:Alpha", "r2:Beta"};
        QTest::newRow("search refuses the rest")
            << "  AbC " << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r3", "other", "1234")}}
            << both;
        QTest::newRow("repeated create updates in place")
            << "" << false
            << QJsonObject{{"type", "createRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r2", "Beta2", "1002")}}
            << QStringList{"r1:Alpha", "r2:Beta2"};
        QTest::newRow("update of an unlisted room")
            << "" << false
            << QJsonObject{{"type", "updateRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r9", "Nine", "9")}}
            << both;
        QTest::newRow("update in place") << "" << false
                                         << QJsonObject{{"type", "updateRoom"},
                                                        {"gameId", "7"},
                                                        {"gameRoomItem", roomJson("r1", "Alpha2", "1001")}}
                                         << QStringList{"r1:Alpha2", "r2:Beta"};
        QTest::newRow("exit replaces as update")
            << "" << false
            << QJsonObject{{"type", "exitRoom"}, {"gameId", "7"}, {"gameRoomItem", roomJson("r2", "Beta3", "1002")}}
            << QStringList{"r1:Alpha", "r2:Beta3"};
        QTest::newRow("update for another game")
            << "" << false
            << QJsonObject{{"type", "updateRoom"}, {"gameId", "8"}, {"gameRoomItem", roomJson("r1", "X", "1001")}}
            << both;
        QTest::newRow("delete by id") << "" << false
                                      << QJsonObject{{"type", "deleteRoom"}, {"gameId", "7"}, {"gameRoomId", "r1"}}
                                      << QStringList{"r2:Beta"};
        QTest::newRow("delete for another game")
            << "" << false << QJsonObject{{"type", "deleteRoom"}, {"gameId", "8"}, {"gameRoomId", "r1"}} << both;
        QTest::newRow("unreadable room") << "" << false
                                         << QJsonObject{{"type", "updateRoom"},
                                                        {"gameId", "7"},
                                                        {"gameRoomItem",
                                                         QJsonObject{{"id", "r1"}, {"title", QJsonArray{1}}}}}
                                         << both;
        QTest::newRow("unknown type") << "" << false
                                      << QJsonObject{{"type", "renameRoom"}, {"gameId", "7"}, {"gameRoomId", "r1"}}
                                      << both;
    }
    void pushRules() {
        QFETCH(QString, search);
        QFETCH(bool, noPassword);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, expected);
        serveTwoRooms();
        auto page = makePage();
        QCOMPARE(webSocket->listenerCount("game_hall_change"), 1);
        if (noPassword) {
            page->noPasswordBox()->click();
            QTRY_VERIFY(server->requestCount("/gameRooms/roomPage") == 2);
            QCOMPARE(server->lastRequest("/gameRooms/roomPage")->query.queryItemValue("gameRoomNoPwd"), "true");
        }
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QWidget *kept = page->cardFor("r1");
        page->searchField()->setText(search);
        push(body);
        // A second push that always applies tells when the first one has been handled.
        push(QJsonObject{{"type", "deleteRoom"}, {"gameId", "7"}, {"gameRoomId", "marker"}});
        QTRY_COMPARE(shown(*page), expected);
        QTest::qWait(0);
        QCOMPARE(shown(*page), expected);
        // Rows are kept by id: the card of a room still listed is the same widget.
        if (expected.join(',').contains("r1:"))
            QCOMPARE(page->cardFor("r1"), kept);
        QCOMPARE(page->grid()->findChildren<QWidget *>(QRegularExpression("^roomCard_")).size(), expected.size());
        page.reset();
        QCOMPARE(webSocket->listenerCount("game_hall_change"), 0);
    }

    void pushedTotals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("players");
        QTest::addColumn<QString>("rooms");
        QTest::newRow("only the room count")
            << QJsonObject{{"type", "x"}, {"gameId", "7"}, {"roomTotal", QJsonObject{{"roomCount", 5}}}} << "9 玩家"
            << "5 房间";
        QTest::newRow("texts; an unreadable one is kept")
            << QJsonObject{{"type", "x"},
                           {"gameId", 7},
                           {"roomTotal", QJsonObject{{"roomCount", "x"}, {"playerCount", "12"}}}}
            << "12 玩家"
            << "2 房间";
        QTest::newRow("another game's totals")
            << QJsonObject{{"type", "x"}, {"gameId", "8"}, {"roomTotal", QJsonObject{{"roomCount", 5}}}} << "9 玩家"
            << "2 房间";
    }
    void pushedTotals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, players);
        QFETCH(QString, rooms);
        serveTwoRooms();
        auto page = makePage();
        QTRY_COMPARE(page->roomCountText(), QString("2 房间"));
        QVERIFY(page->countersShown());
        push(body);
        push(QJsonObject{{"type", "deleteRoom"}, {"gameId", "7"}, {"gameRoomId", "r2"}});
        QTRY_COMPARE(page->rooms().size(), 1);
        QCOMPARE(page->playerCountText(), players);
        QCOMPARE(page->roomCountText(), rooms);
    }

    void columnRule_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("cell");
        QTest::newRow("1000") << 1000.0 << 4 << 241.0;
        QTest::newRow("664") << 664.0 << 2 << 326.0;
        QTest::newRow("665") << 665.0 << 3 << (665.0 - 24) / 3;
        QTest::newRow("narrow") << 100.0 << 1 << 100.0;
    }
    void columnRule() {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QFETCH(qreal, cell);
        QCOMPARE(GameRoomsPage::columnsFor(width), columns);
        QVERIFY(qAbs(GameRoomsPage::cellWidthFor(width) - cell) < 0.01);
    }

    void cardsFollowTheColumnRule() {
        server->setReply("GET", "/gameRooms/roomPage", FakeReply::ok(pageJson(numberedRooms(1, 5), false)));
        auto page = makePage();
        page->resize(1000 + 2 * 16, 700);
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QTRY_COMPARE(page->grid()->width(), 1000 + 2 * 16);
        QWidget *first = page->cardFor("r1");
        QWidget *fifth = page->cardFor("r5");
        QVERIFY(qAbs(first->width() - 241) <= 1);
        QVERIFY(qAbs(first->height() - 241 / 1.9) <= 1);
        QCOMPARE(first->pos(), QPoint(16, 16));
        // Four to a row: the fifth starts the second row.
        QCOMPARE(fifth->x(), 16);
        QVERIFY(qAbs(fifth->y() - (16 + 241 / 1.9 + 12)) <= 1);
    }

    void pagingAppendsOnlyWhileMoreExist_data() {
        QTest::addColumn<bool>("nested");
        QTest::newRow("more pages") << true;
        QTest::newRow("last page") << false;
    }
    void pagingAppendsOnlyWhileMoreExist() {
        QFETCH(bool, nested);
        int secondPageCalls = 0;
        server->setHandler("GET", "/gameRooms/roomPage", [nested, &secondPageCalls](const RecordedRequest &request) {
            if (request.query.queryItemValue("currentPage") == "1")
                return FakeReply::ok(pageJson(numberedRooms(1, 20), nested));
            // The first ask for page 2 fails slowly; the next one answers.
            if (++secondPageCalls == 1)
                return FakeReply::fail(500, "忙").withDelay(300);
            return FakeReply::ok(pageJson(numberedRooms(21, 3), false));
        });
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QCOMPARE(page->rooms().size(), 20);
        QCOMPARE(server->lastRequest("/gameRooms/roomPage")->query.queryItemValue("pageSize"), "20");
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        if (!nested) {
            QVERIFY(earlierRequestsArrived(*api, *server));
            QCOMPARE(server->requestCount("/gameRooms/roomPage"), 1);
            return;
        }
        QTRY_COMPARE(server->requestCount("/gameRooms/roomPage"), 2);
        QVERIFY(page->isLoadingMore());
        // Scrolling to the end again while page 2 is under way asks for nothing more.
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(!page->isLoadingMore());
        QCOMPARE(server->requestCount("/gameRooms/roomPage"), 2);
        QCOMPARE(page->rooms().size(), 20);
        QCOMPARE(page->currentPage(), 1);
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page->rooms().size(), 23);
        QCOMPARE(server->lastRequest("/gameRooms/roomPage")->query.queryItemValue("currentPage"), "2");
        QCOMPARE(page->currentPage(), 2);
        QVERIFY(!page->hasMore());
        // The filter reloads from the first page.
        page->noPasswordBox()->click();
        QTRY_COMPARE(server->lastRequest("/gameRooms/roomPage")->query.queryItemValue("currentPage"), "1");
        QTRY_COMPARE(page->rooms().size(), 20);
    }

    void onlyTheLatestFullLoadApplies() {
        int calls = 0;
        Gate older;
        server->setHandler("GET", "/gameRooms/roomPage", [&calls, &older](const RecordedRequest &) {
            if (++calls == 1)
                return FakeReply::ok(pageJson({roomJson("old", "旧", "1")}, false)).heldBy(&older);
            return FakeReply::ok(pageJson({roomJson("new", "新", "2")}, false));
        });
        ReplyCounter replies(api->network());
        auto page = makePage();
        // While the list loads: the placeholder cards, no counters.
        QCOMPARE(page->state(), GameRoomsPage::State::loading);
        QVERIFY(page->findChild<QWidget *>("gameRoomsSkeleton")->isVisible());
        QVERIFY(!page->countersShown());
        QTRY_COMPARE(calls, 1);
        page->refresh();
        QTRY_COMPARE(shown(*page), QStringList{"new:新"});
        // The older reply arrives later and is dropped.
        older.release();
        QTRY_COMPARE(replies.counts.value("/gameRooms/roomPage"), 2);
        QCOMPARE(shown(*page), QStringList{"new:新"});
    }

    void failedLoadOffersRetry() {
        server->setReply("GET", "/gameRooms/roomPage", FakeReply::fail(500, "查询失败"));
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::failed);
        // A red error icon above "加载失败".
        auto *error = page->findChild<LoadErrorView *>("roomsError");
        QVERIFY(error);
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->errorIcon() && error->errorIcon()->isVisible());
        QCOMPARE(error->errorIcon()->currentColour(), ThemeHelper::errorColor());
        QVERIFY(error->errorIcon()->geometry().bottom() < error->textLabel()->geometry().top());
        QCOMPARE(error->textLabel()->text(), QStringLiteral("加载失败"));
        server->setReply("GET", "/gameRooms/roomPage", FakeReply::ok(pageJson({}, false)));
        auto *retry = page->findChild<AppButton *>("retryButton");
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(page->state(), GameRoomsPage::State::empty);
    }

    void closedRoomCannotBeJoined() {
        server->setReply(
            "GET", "/gameRooms/roomPage",
            FakeReply::ok(pageJson({roomJson("r1", "A", "1", "0", false), roomJson("r2", "B", "2")}, false)));
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QVERIFY(!page->joinButtonFor("r1")->isActive());
        QVERIFY(page->joinButtonFor("r2")->isActive());
    }

    void joinVerifiesBeforeTheEngine_data() {
        QTest::addColumn<bool>("verifyOk");
        QTest::newRow("verified") << true;
        QTest::newRow("refused") << false;
    }
    void joinVerifiesBeforeTheEngine() {
        QFETCH(bool, verifyOk);
        server->setReply("GET", "/gameRooms/roomPage", FakeReply::ok(pageJson({roomJson("r1", "A", "1001")}, false)));
        server->setReply(
            "GET", "/gameRooms/getRoomByRoomNo",
            FakeReply::ok(QJsonObject{{"gameRoomId", "room-1"}, {"node", QJsonObject{{"id", "n1"}}}, {"nwid", "nw"}}));
        server->setReply("POST", "/gameRooms/joinRoomVerify",
                         verifyOk ? FakeReply::ok() : FakeReply::fail(500, "房间已满").withDelay(100));
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QTest::mouseClick(page->joinButtonFor("r1"), Qt::LeftButton);
        QCOMPARE(page->joiningRoomId(), std::optional<QString>("r1"));
        QTRY_VERIFY(!page->joiningRoomId());
        QCOMPARE(server->lastRequest("/gameRooms/getRoomByRoomNo")->query.queryItemValue("roomNo"), "1001");
        QCOMPARE(server->requestCount("/gameRooms/joinRoomVerify"), 1);
        const QJsonObject verify = server->lastRequest("/gameRooms/joinRoomVerify")->json().toObject();
        QCOMPARE(verify.value("gameRoomId").toString(), "room-1");
        if (!verifyOk) {
            QVERIFY(engineCalls.isEmpty());
            return;
        }
        QCOMPARE(engineCalls.size(), 1);
        QCOMPARE(verifyCountAtEngine, 1);
        QCOMPARE(engineCalls[0].roomId, "room-1");
        QCOMPARE(engineCalls[0].nwid, "nw");
        QVERIFY(!engineCalls[0].password);
    }

    void lockedRoomAsksForThePassword() {
        server->setReply("GET", "/gameRooms/roomPage",
                         FakeReply::ok(pageJson({roomJson("r1", "A", "1001", "1")}, false)));
        server->setReply("GET", "/gameRooms/getRoomByRoomNo",
                         FakeReply::ok(QJsonObject{{"gameRoomId", "room-1"}, {"node", QJsonObject{}}, {"nwid", "nw"}}));
        server->setReply("POST", "/gameRooms/joinRoomVerify", FakeReply::ok());
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        std::optional<QString> markAtPrompt = QString("unset");
        bool submitted = false;
        page->setPasswordPrompt([&](QWidget *, std::function<QCoro::Task<void>(QString)> submit) -> QCoro::Task<void> {
            markAtPrompt = page->joiningRoomId();
            auto running = submit(QStringLiteral("pw"));
            co_await running;
            submitted = true;
        });
        QTest::mouseClick(page->joinButtonFor("r1"), Qt::LeftButton);
        QTRY_VERIFY(submitted);
        QVERIFY(!markAtPrompt);
        QCOMPARE(server->lastRequest("/gameRooms/getRoomByRoomNo")->query.queryItemValue("password"), "pw");
        QCOMPARE(server->lastRequest("/gameRooms/joinRoomVerify")->json().toObject().value("password").toString(),
                 "pw");
        QCOMPARE(engineCalls.size(), 1);
        QCOMPARE(engineCalls[0].password, std::optional<QString>("pw"));
    }

    void joinByNumberRunsTheJoinRoad_data() {
        QTest::addColumn<bool>("engineJoins");
        QTest::newRow("joined: the dialog closes") << true;
        QTest::newRow("engine refused: the dialog stays") << false;
    }
    void joinByNumberRunsTheJoinRoad() {
        QFETCH(bool, engineJoins);
        KitWindow kit;
        engineAnswer = engineJoins;
        server->setReply("GET", "/gameRooms/roomPage", FakeReply::ok(pageJson({}, false)));
        server->setReply(
            "GET", "/gameRooms/getRoomByRoomNo",
            FakeReply::ok(QJsonObject{{"gameRoomId", "room-5"}, {"node", QJsonObject{}}, {"nwid", "nw5"}}));
        server->setReply("POST", "/gameRooms/joinRoomVerify", FakeReply::ok());
        auto page = makePage();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::empty);
        QTest::mouseClick(page->findChild<AppButton *>("roomsJoinByNumber"), Qt::LeftButton);
        QTRY_VERIFY(kit.window->findChild<JoinRoomByIdDialog *>());
        QPointer dialog = kit.window->findChild<JoinRoomByIdDialog *>();
        dialog->roomNoField()->setText(" 100005 ");
        dialog->submit();
        QTRY_COMPARE(engineCalls.size(), 1);
        QCOMPARE(server->lastRequest("/gameRooms/getRoomByRoomNo")->query.queryItemValue("roomNo"), "100005");
        QCOMPARE(verifyCountAtEngine, 1);
        QCOMPARE(engineCalls[0].roomId, "room-5");
        QVERIFY(!engineCalls[0].password);
        if (engineJoins) {
            QTRY_VERIFY(!dialog || dialog->isClosing());
        } else {
            QTRY_VERIFY(!dialog->isSubmitting());
            QVERIFY(!dialog->isClosing());
            dialog->close();
        }
    }
};

KIVO_TEST(TestGameRoomsPage)
#include "test_game_rooms_page.moc"

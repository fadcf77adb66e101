#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "reply_counter.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/edit_room_dialog.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "pages/game/rooms/password_input_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestRoomDialogs : public QObject, public ApiTestBed {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    FrontToaster toaster;
    struct EngineCall {
        QString roomId;
        QString nwid;
        std::optional<QString> password;
    };
    QList<EngineCall> engineCalls;

    RoomEngineJoin engine() {
        return [this](QString id, QJsonValue, QString nwid, std::optional<QString> password) {
            return record(std::move(id), std::move(nwid), std::move(password));
        };
    }
    QCoro::Task<bool> record(QString id, QString nwid, std::optional<QString> password) {
        engineCalls.append({std::move(id), std::move(nwid), std::move(password)});
        co_return false;
    }

    CreateRoomDialog *openCreate(std::optional<QString> nickname = std::nullopt) {
        auto *dialog = new CreateRoomDialog(kit->window.get(), "g1", GameRoomsApi(*api), GameNodesApi(*api), toaster,
                                            std::move(nickname), engine());
        dialog->open();
        return dialog;
    }

    void oneNode() {
        server->setReply("GET", "/gameNodes/getGameNodes",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "n1"}, {"ip", "127.0.0.1"}}}));
    }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        engineCalls.clear();
    }
    void cleanup() {
        kit.reset();
        stopApi();
    }

    void createChecksItsForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("countError");
        QTest::newRow("one player") << "房"
                                    << "1"
                                    << ""
                                    << "最少需要2人";
        QTest::newRow("negative") << "房"
                                  << "-3"
                                  << ""
                                  << "最少需要2人";
        QTest::newRow("not a number") << "房"
                                      << "2x"
                                      << ""
                                      << "请输入有效数字";
        QTest::newRow("empty count") << "房"
                                     << ""
                                     << ""
                                     << "请输入房间人数";
        QTest::newRow("blank name") << "   "
                                    << "4"
                                    << "请输入房间名称"
                                    << "";
        QTest::newRow("both") << ""
                              << ""
                              << "请输入房间名称"
                              << "请输入房间人数";
    }
    void createChecksItsForm() {
        QFETCH(QString, name);
        QFETCH(QString, count);
        QFETCH(QString, nameError);
        QFETCH(QString, countError);
        oneNode();
        CreateRoomDialog *dialog = openCreate();
        dialog->nameField()->setText(name);
        dialog->headcountField()->setText(count);
        // Nothing is checked before "创建".
        QCOMPARE(dialog->errorText(dialog->headcountField()), QString());
        dialog->create();
        QCOMPARE(dialog->errorText(dialog->nameField()), nameError);
        QCOMPARE(dialog->errorText(dialog->headcountField()), countError);
        QVERIFY(!dialog->isCreating());
        QVERIFY(earlierRequestsArrived(*api, *server));
        QCOMPARE(server->requestCount("/gameNodes/getGameNodes"), 0);
        QCOMPARE(server->requestCount("/gameRooms/createRoom"), 0);
        dialog->close();
    }

    void createSendsTheFormAndHandsOver_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sent");
        QTest::newRow("no password") << ""
                                     << "";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("trimmed") << " pw "
                                 << "pw";
    }
    void createSendsTheFormAndHandsOver() {
        QFETCH(QString, password);
        QFETCH(QString, sent);
        oneNode();
        server->setReply("POST", "/gameRooms/createRoom",
                         FakeReply::ok(QJsonObject{{"gameRoomId", "room-9"}, {"node", QJsonObject{}}, {"nwid", "nw9"}})
                             .withDelay(200));
        QPointer<CreateRoomDialog> dialog = openCreate(QString("阿柯"));
        QCOMPARE(dialog->nameField()->text(), QString("阿柯的房间"));
        QCOMPARE(dialog->headcountField()->text(), QString("4"));
        dialog->passwordField()->setText(password);
        dialog->headcountField()->setText("200");
        dialog->create();
        QVERIFY(dialog->isCreating());
        QVERIFY(!dialog->isBarrierDismissible());
        // A click beside the card or Escape while creating is refused.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isClosing());
        QTRY_COMPARE(engineCalls.size(), 1);
        QVERIFY(!dialog || dialog->isClosing());
        const QJsonObject body = server->lastRequest("/gameRooms/createRoom")->json().toObject();
        QCOMPARE(body.value("password"), QJsonValue(sent));
        QCOMPARE(body.value("nodeId").toString(), "n1");
        QCOMPARE(body.value("maxHeadcount").toInt(), 200);
        QCOMPARE(body.value("title").toString(), "阿柯的房间");
        QCOMPARE(engineCalls[0].roomId, "room-9");
        QCOMPARE(engineCalls[0].password, std::optional<QString>(sent));
    }

    void createStopsWithoutNodeOrUsableReply_data() {
        QTest::addColumn<bool>("nodes");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no node") << false << QJsonObject{} << "未能找到可用的游戏节点";
        QTest::newRow("no room id") << true << QJsonObject{{"nwid", "nw"}} << "创建房间失败";
        QTest::newRow("no network") << true << QJsonObject{{"gameRoomId", "r"}} << "创建房间失败";
    }
    void createStopsWithoutNodeOrUsableReply() {
        QFETCH(bool, nodes);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        if (nodes)
            oneNode();
        else
            server->setReply("GET", "/gameNodes/getGameNodes", FakeReply::ok(QJsonArray{}));
        server->setReply("POST", "/gameRooms/createRoom", FakeReply::ok(reply));
        CreateRoomDialog *dialog = openCreate(QString("A"));
        dialog->create();
        QTRY_VERIFY(!dialog->isCreating());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{toast});
        QVERIFY(!dialog->isClosing());
        QVERIFY(dialog->isBarrierDismissible());
        QVERIFY(engineCalls.isEmpty());
        dialog->close();
    }

    void refusedCreateShowsTheNotice() {
        oneNode();
        server->setReply("POST", "/gameRooms/createRoom", FakeReply::fail(500, "房间数已达上限"));
        CreateRoomDialog *dialog = openCreate(QString("A"));
        dialog->create();
        QTRY_VERIFY(!dialog->isCreating());
        QTRY_VERIFY(kit->window->findChild<ConfirmDialog *>());
        auto *notice = kit->window->findChild<ConfirmDialog *>();
        QCOMPARE(notice->contentLabel()->text(), QString("房间数已达上限"));
        QCOMPARE(dialog->nameField()->text(), QString("A的房间"));
        dialog->close();
        notice->close();
    }

    void editChecksAndSendsTheChange_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("empty password is null")
            << " 新名 "
            << ""
            << "6"
            << ""
            << QJsonObject{
                   {"gameRoomId", "room-1"}, {"title", "新名"}, {"password", QJsonValue()}, {"maxHeadcount", 6}};
        QTest::newRow("password trimmed")
            << "A"
            << " pw "
            << "2"
            << "" << QJsonObject{{"gameRoomId", "room-1"}, {"title", "A"}, {"password", "pw"}, {"maxHeadcount", 2}};
        QTest::newRow("limit of one") << "A"
                                      << ""
                                      << "1"
                                      << "最少需要2人" << QJsonObject{};
        QTest::newRow("limit of zero") << "A"
                                       << ""
                                       << "0"
                                       << "最少需要2人" << QJsonObject{};
        QTest::newRow("blank name") << "  "
                                    << ""
                                    << "4"
                                    << "请输入房间名称" << QJsonObject{};
    }
    void editChecksAndSendsTheChange() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, count);
        QFETCH(QString, error);
        QFETCH(QJsonObject, body);
        server->setReply("POST", "/gameRooms/updateRoom", FakeReply::ok());
        GameRoomInfo room;
        room.id = "room-1";
        room.gameRoomName = QString("旧名");
        room.maxHeadcount = 8;
        QPointer dialog = new EditRoomDialog(kit->window.get(), GameRoomsApi(*api), toaster, room);
        std::optional<bool> result;
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&result](const QVariant &value) {
            result = value.isNull() ? std::nullopt : std::optional<bool>(value.toBool());
        });
        dialog->open();
        QCOMPARE(dialog->nameField()->text(), QString("旧名"));
        QCOMPARE(dialog->headcountField()->text(), QString("8"));
        QCOMPARE(dialog->passwordField()->text(), QString());
        dialog->nameField()->setText(name);
        dialog->passwordField()->setText(password);
        dialog->headcountField()->setText(count);
        dialog->save();
        if (!error.isEmpty()) {
            QCOMPARE(dialog->errorText(dialog->nameField()) + dialog->errorText(dialog->headcountField()), error);
            QVERIFY(earlierRequestsArrived(*api, *server));
            QCOMPARE(server->requestCount("/gameRooms/updateRoom"), 0);
            dialog->close();
            return;
        }
        QTRY_COMPARE(result, std::optional<bool>(true));
        QCOMPARE(server->lastRequest("/gameRooms/updateRoom")->json().toObject(), body);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"房间信息修改成功"});
    }

    void joinByNumberPassesTrimmedValues_data() {
        QTest::addColumn<QString>("roomNo");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentRoomNo");
        QTest::addColumn<std::optional<QString>>("sentPassword");
        QTest::newRow("blank number passes as empty") << "   "
                                                      << ""
                                                      << "" << std::optional<QString>();
        QTest::newRow("blank password is none") << " 12 "
                                                << "   "
                                                << "12" << std::optional<QString>();
        QTest::newRow("password trimmed") << "12"
                                          << " pw "
                                          << "12" << std::optional<QString>("pw");
    }
    void joinByNumberPassesTrimmedValues() {
        QFETCH(QString, roomNo);
        QFETCH(QString, password);
        QFETCH(QString, sentRoomNo);
        QFETCH(std::optional<QString>, sentPassword);
        QList<QPair<QString, std::optional<QString>>> calls;
        bool fail = true;
        JoinRoomByIdDialog::Submit submit = [&calls, &fail](QString number,
                                                            std::optional<QString> pw) -> QCoro::Task<void> {
            calls.append({number, pw});
            if (fail)
                throw std::runtime_error("加入房间失败");
            co_return;
        };
        QPointer dialog = new JoinRoomByIdDialog(kit->window.get(), submit);
        dialog->open();
        dialog->submit();
        QCOMPARE(dialog->errorText(), QString("请输入房间号"));
        QVERIFY(calls.isEmpty());
        dialog->roomNoField()->setText(roomNo);
        dialog->passwordField()->setText(password);
        dialog->submit();
        // A failed join leaves the dialog open with its input and its buttons enabled again.
        QTRY_VERIFY(!dialog->isSubmitting());
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].first, sentRoomNo);
        QCOMPARE(calls[0].second, sentPassword);
        QVERIFY(!dialog->isClosing());
        QCOMPARE(dialog->roomNoField()->text(), roomNo);
        QVERIFY(dialog->confirmButton()->isActive());
        fail = false;
        dialog->submit();
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QCOMPARE(calls.size(), 2);
    }

    void passwordPromptChecksAndSubmitsOnEnter() {
        QStringList sent;
        PasswordInputDialog::Submit submit = [&sent](QString pw) -> QCoro::Task<void> {
            sent.append(pw);
            co_return;
        };
        QPointer dialog = new PasswordInputDialog(kit->window.get(), submit);
        dialog->open();
        QTRY_VERIFY(dialog->passwordField()->hasFocus());
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QCOMPARE(dialog->errorText(), QString("请输入房间密码"));
        QTest::keyClicks(dialog->passwordField(), "  ");
        QCOMPARE(dialog->errorText(), QString());
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QTRY_COMPARE(sent, QStringList{""});
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }
};

KIVO_TEST(TestRoomDialogs)
#include "test_room_dialogs.moc"

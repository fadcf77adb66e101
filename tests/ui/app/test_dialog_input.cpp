#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"

#include "api/friend/friend_ask_api.h"
#include "app/main_window.h"
#include "cloud_server/widgets/agreement_link.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/html_content_dialog.h"
#include "frame/menu/user_info_tooltip.h"
#include "kit/open_dialog.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"
#include "pages/channel/settings/change_role_dialog.h"
#include "pages/channel/settings/delete_channel_dialog.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/game/room/player_avatar.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/edit_room_dialog.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "pages/store/cdk_page.h"
#include "pages/store/store_dialog.h"
#include "popups/popup_overlay.h"
#include "utils/start_detached.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// Keys and clicks in the in-window dialogs, as a member gives them in the main window: Enter, Escape and
// double clicks reach whatever lies where the focus or the pointer is.
class TestDialogInput : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    QWidget *screen = nullptr;

    OverlayHost *host() const { return window->overlayHost(); }
    template <typename T> T *live() const { return liveDialog<T>(host()); }

    // The key where the keyboard focus is, as the window hands it on.
    static void pressOnFocus(Qt::Key key) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key);
    }
    // A click or a double click of the mouse at a point of the window, reaching whatever lies there then.
    void clickAt(QWidget *widget, QPoint point, bool twice = false) {
        const QPoint at = widget->mapTo(window.get(), point);
        if (twice)
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

    GameRoomsPage *roomsPage() {
        fx.server.setReply("GET", "/gameRooms/roomPage",
                           FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}}));
        GameRoomsPage::EngineJoin join = [](QString, QJsonValue, QString, std::optional<QString>) -> QCoro::Task<bool> {
            co_return false;
        };
        auto *page = new GameRoomsPage(GameRoomsPage::Route{"7", "我的世界", "c1", "射击"}, GameRoomsApi(fx.core().api),
                                       GameNodesApi(fx.core().api), &fx.core().user, fx.core().webSocket,
                                       fx.app.navigator, fx.app.toaster, fx.services().images, std::move(join));
        show(page);
        return page;
    }
    void show(QWidget *page) {
        page->setParent(screen);
        page->setGeometry(screen->rect());
        page->show();
        QTRY_VERIFY(page->isVisible());
    }

    // Opens the question as its page does.
    void openQuestion(const QString &question) {
        if (question == QStringLiteral("接受好友请求")) {
            const QJsonObject ask{{"id", "1"},           {"userId", "u-1"},      {"userIdTo", "10001"},
                                  {"state", "wait"},     {"content", ""},        {"createTime", "2026-01-05T10:00:00"},
                                  {"nickname", "玩家1"}, {"nicknameCode", "01"}, {"headPortrait", QJsonValue::Null}};
            fx.server.setReply("GET", "/friendAsk/beAskList", FakeReply::ok(QJsonArray{ask}));
            fx.server.setReply("GET", "/friendAsk/myAskList", FakeReply::ok(QJsonArray()));
            auto *page = new FriendRequestPage(FriendAskApi(fx.core().api), fx.app.toaster, nullptr);
            show(page);
            QWidget *accept = nullptr;
            QTRY_VERIFY((accept = page->findChild<QWidget *>(QStringLiteral("接受"))) && accept->isVisible());
            clickAt(accept, accept->rect().center());
        } else if (question == QStringLiteral("作废邀请码")) {
            const QJsonObject link{{"id", "a"},
                                   {"channelId", "S1"},
                                   {"code", "CODE-a"},
                                   {"expireTime", QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate)},
                                   {"acceptNum", 3},
                                   {"disabled", false},
                                   {"createTime", "2026-01-05T10:00:00"},
                                   {"userId", "10001"},
                                   {"nickname", "柯沃玩家"},
                                   {"nicknameCode", "0001"},
                                   {"headPortrait", ""},
                                   {"channelSonName", "大厅"},
                                   {"channelSonType", "text"}};
            fx.server.setReply("GET", "/channelInvite/getInviteList",
                               FakeReply::ok(QJsonObject{{"list", QJsonArray{link}}, {"isNested", false}}));
            auto *page = new InviteSettingsPage(fx.app.channels(), "S1");
            show(page);
            QTRY_VERIFY(!page->isLoading());
            QVERIFY(page->disableInviteCode(0));
        } else {
            UserInfoTooltip::confirmSignOut(screen, fx.app.frame());
        }
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
    }
    void init() {
        openMainWindow(window, screen);
        fx.server.clearRequests();
    }
    void cleanup() {
        closeMainWindow(window);
        if (!fx.core().user.isLoggedIn())
            fx.signIn();
    }
    void cleanupTestCase() { fx.tearDown(); }

    // Enter in a question that only takes something on answers it as its primary button does.
    void enterConfirms_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("path");
        QTest::newRow("接受好友请求") << "接受好友请求"
                                      << "/friendAsk/acceptOrRefuse";
    }
    void enterConfirms() {
        QFETCH(QString, question);
        QFETCH(QString, path);
        fx.server.setReply("POST", path, FakeReply::ok());
        openQuestion(question);
        if (QTest::currentTestFailed())
            return;
        OverlayDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = live<OverlayDialog>()) != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        pressOnFocus(Qt::Key_Return);
        QTRY_COMPARE(fx.server.requestCount(path), 1);
        QTRY_VERIFY(live<OverlayDialog>() == nullptr);
    }

    // Enter presses the primary button of a form, but never confirms what destroys data: a server, a group or a
    // channel with all its messages. A question about it opens on 取消, which Enter presses; a form that asks for
    // the name stays open.
    void enterConfirmsOnlyWhatDestroysNothing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("房间信息修改") << "房间信息修改"
                                      << "/gameRooms/updateRoom" << true;
        QTest::newRow("修改角色") << "修改角色"
                                  << "/channelUserRole/updateUserRoles" << true;
        QTest::newRow("删除服务器") << "删除服务器"
                                    << "/channel/deleteChannel/S1" << false;
        QTest::newRow("删除分组") << "删除分组"
                                  << "/channelSonGroup/deleteGroup" << false;
        QTest::newRow("删除频道") << "删除频道"
                                  << "/channelSon/deleteChannelSon" << false;
        // Revoking a link and signing out leave or delete too: they open on 取消.
        QTest::newRow("作废") << "作废邀请码"
                              << "/channelInvite/disableInviteCode" << false;
        QTest::newRow("退出登录") << "退出登录"
                                  << "/user/logout" << false;
    }
    void enterConfirmsOnlyWhatDestroysNothing() {
        QFETCH(QString, dialog);
        QFETCH(QString, path);
        QFETCH(bool, confirmed);
        fx.server.setReply("POST", path, FakeReply::ok());
        if (dialog == QStringLiteral("房间信息修改")) {
            GameRoomInfo room;
            room.id = QStringLiteral("room-1");
            room.gameRoomName = QStringLiteral("旧名");
            room.maxHeadcount = 8;
            (new EditRoomDialog(screen, GameRoomsApi(fx.core().api), fx.app.toaster, room))->open();
        } else if (dialog == QStringLiteral("修改角色")) {
            member_settings::ChannelUserSetting member;
            member.id = QStringLiteral("m1");
            member.channelId = QStringLiteral("S1");
            member.userId = QStringLiteral("u-m1");
            (new ChangeRoleDialog(screen, fx.core().api, QStringLiteral("S1"), member, {}, {}))->open();
        } else if (dialog == QStringLiteral("删除服务器")) {
            ApiService *api = &fx.core().api;
            auto *deletion =
                showDeleteChannelDialog(QStringLiteral("柯沃开黑官方"), screen, [api]() -> QCoro::Task<void> {
                    auto deleting = api->post(QStringLiteral("/channel/deleteChannel/S1"));
                    co_await deleting;
                });
            QTRY_VERIFY(deletion->nameField()->hasFocus());
            // The name typed in full arms "删除"; only a press of it deletes.
            deletion->nameField()->setText(QStringLiteral("柯沃开黑官方"));
        } else if (dialog == QStringLiteral("作废邀请码") || dialog == QStringLiteral("退出登录")) {
            openQuestion(dialog);
            if (QTest::currentTestFailed())
                return;
        } else {
            SettingsOverlayFrame *overlay = nullptr;
            if (dialog == QStringLiteral("删除分组"))
                overlay = new GroupSettingsDialog(screen, fx.app.channels(), "G1", "闲聊", "S1", {});
            else
                overlay = new GroupChannelSettingsDialog(screen, fx.app.channels(), "S1", "大厅", "C1", {});
            overlay->open();
            overlay->activate(dialog);
        }
        OverlayDialog *open = nullptr;
        QTRY_VERIFY((open = OverlayDialog::openDialogs(host()).value(OverlayDialog::openDialogs(host()).size() - 1)) &&
                    open->isVisible());
        QWidget *focus = nullptr;
        QTRY_VERIFY((focus = QApplication::focusWidget()) && (focus == open || open->isAncestorOf(focus)));
        // A question that destroys opens on 取消: Enter then answers no and closes it.
        const auto *question = qobject_cast<ConfirmDialog *>(open);
        const bool onCancel = question && focus == question->cancelButton();
        if (!confirmed && question)
            QCOMPARE(focus, static_cast<QWidget *>(question->cancelButton()));
        QPointer<OverlayDialog> shown(open);
        pressOnFocus(Qt::Key_Return);
        // The question Enter answered no to is gone: the second key goes where the focus went back to, if anywhere.
        if (QApplication::focusWidget())
            pressOnFocus(Qt::Key_Enter);
        if (confirmed) {
            QTRY_COMPARE(fx.server.requestCount(path), 1);
            return;
        }
        // A confirmation turns its button busy at once.
        if (shown)
            for (const AppButton *button : shown->findChildren<AppButton *>())
                QVERIFY2(!button->options().isLoading, qPrintable(button->options().text));
        // Whatever Enter might have sent has had its turn once a later request is answered.
        fx.server.setReply("GET", "/test/settle", FakeReply::ok());
        startDetached([](ApiService *api) -> QCoro::Task<void> {
            auto asking = api->get(QStringLiteral("/test/settle"));
            co_await asking;
        }(&fx.core().api));
        QTRY_COMPARE(fx.server.requestCount("/test/settle"), 1);
        QCoreApplication::processEvents();
        QCOMPARE(fx.server.requestCount(path), 0);
        if (onCancel)
            QVERIFY(!shown || shown->isClosing());
        else
            QVERIFY(shown && !shown->isClosing());
    }

    // Enter in the create-room name field presses "创建"; in the redeem-code field it presses "兑换", once, and the
    // store dialog stays open.
    void enterInAField_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("path");
        QTest::newRow("创建房间") << "创建房间"
                                  << "/gameNodes/getGameNodes";
        QTest::newRow("兑换码") << "兑换码"
                                << "/sysCdk/useCdk";
    }
    void enterInAField() {
        QFETCH(QString, form);
        QFETCH(QString, path);
        if (form == QStringLiteral("创建房间")) {
            fx.server.setReply("GET", path, FakeReply::ok(QJsonArray()));
            GameRoomsPage *page = roomsPage();
            auto *create = page->findChild<QWidget *>(QStringLiteral("roomsCreate"));
            clickAt(create, create->rect().center());
            CreateRoomDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = live<CreateRoomDialog>()) != nullptr);
            QLineEdit *field = dialog->nameField();
            QTRY_VERIFY(field->hasFocus());
            QVERIFY(!field->text().isEmpty());
            pressOnFocus(Qt::Key_Return);
            QTRY_COMPARE(fx.server.requestCount(path), 1);
            return;
        }
        fx.server.setReply("GET", "/sysCdk/cdkPage", FakeReply::ok(QJsonObject{{"list", QJsonArray()}}));
        fx.server.setReply("POST", path, FakeReply::ok());
        auto *cdk = new CDKPage(fx.app.store());
        showStoreDialog(screen, cdk, 880);
        QLineEdit *field = cdk->codeField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("KIVO-DEMO-2024"));
        QTRY_VERIFY(field->hasFocus());
        QPointer<CDKPage> alive(cdk);
        pressOnFocus(Qt::Key_Return);
        QTRY_COMPARE(fx.server.requestCount(path), 1);
        QCOMPARE(fx.server.requests(path).first().json().toObject().value("code").toString(),
                 QStringLiteral("KIVO-DEMO-2024"));
        QVERIFY(alive && alive->isVisible());
    }

    // A double click on a button that opens a dialog leaves the dialog open: its second press is no click
    // outside the dialog. A click outside it later closes it.
    void aDoubleClickOnTheOpenerLeavesTheDialog_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("创建房间") << "roomsCreate";
        QTest::newRow("加入房间") << "roomsJoinByNumber";
    }
    void aDoubleClickOnTheOpenerLeavesTheDialog() {
        QFETCH(QString, opener);
        GameRoomsPage *page = roomsPage();
        auto *button = page->findChild<QWidget *>(opener);
        QVERIFY(button && button->isVisible());
        clickAt(button, button->rect().center(), true);
        OverlayDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = live<OverlayDialog>()) != nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!dialog->isClosing());
        QCOMPARE(OverlayDialog::openDialogs(host()).size(), 1);
        QVERIFY(dialog->isVisible());

        clickAt(dialog, QPoint(5, 5));
        QTRY_VERIFY(live<OverlayDialog>() == nullptr);
    }

    // A press that began inside the card and ends outside it closes nothing.
    void aDragOutOfTheCardKeepsTheDialog() {
        ConfirmDialog *dialog = showConfirmDialog(screen, QStringLiteral("提示"), QStringLiteral("内容"));
        QTRY_VERIFY(dialog->isVisible());
        const QPoint inside = dialog->panel()->geometry().center();
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, dialog->mapTo(window.get(), inside));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, dialog->mapTo(window.get(), QPoint(5, 5)));
        QCoreApplication::processEvents();
        QVERIFY(!dialog->isClosing());
    }

    // The long-text dialogs the order pages open lie inside the window, centred, their close button shown.
    void theTextDialogsAreCentredInTheWindow_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("agreement 1280x720") << "agreement" << QSize(1280, 720);
        QTest::newRow("coupon rules 1280x720") << "coupon rules" << QSize(1280, 720);
        QTest::newRow("coupon rules 1920x1080") << "coupon rules" << QSize(1920, 1080);
    }
    void theTextDialogsAreCentredInTheWindow() {
        QFETCH(QString, which);
        QFETCH(QSize, windowSize);
        window->resize(windowSize);
        QTRY_COMPARE(host()->size(), window->size());
        if (which == QStringLiteral("agreement")) {
            fx.server.setReply("GET", "/sysAgreement/getAgreement/cloudserver_agreement",
                               FakeReply::ok(QJsonObject{{"title", "云服务器服务协议"}, {"content", "<p>条款</p>"}}));
            openAgreement(screen, fx.core().api, QStringLiteral("cloudserver_agreement"));
        } else {
            startDetached(HtmlContentDialog::showContent(screen, QStringLiteral("优惠券使用规则"),
                                                         QStringLiteral("<p>满100减10</p>")));
        }
        HtmlContentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = live<HtmlContentDialog>()) != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        const QRect card(dialog->panel()->mapTo(window.get(), QPoint(0, 0)), dialog->panel()->size());
        QCOMPARE(card.size(), QSize(800, 650));
        QVERIFY2(window->rect().contains(card),
                 qPrintable(QStringLiteral("card at %1,%2").arg(card.x()).arg(card.y())));
        const QRect area(host()->mapTo(window.get(), QPoint(0, 0)), host()->size());
        QVERIFY(qAbs(card.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(card.center().y() - area.center().y()) <= 1);
        QWidget *close = dialog->closeButton();
        QVERIFY(close->isVisible());
        QVERIFY(window->rect().contains(QRect(close->mapTo(window.get(), QPoint(0, 0)), close->size())));
    }

    // Escape closes a member's profile card as a click outside it does.
    void escapeClosesTheProfileCard() {
        GameRoomUser member;
        member.userId = QStringLiteral("u-2");
        member.nickname = QStringLiteral("阿柯");
        member.nicknameCode = QStringLiteral("0002");
        auto *avatar = new PlayerAvatar(member, nullptr);
        avatar->setParent(screen);
        avatar->move(100, 100);
        avatar->show();
        QTRY_VERIFY(avatar->isVisible());
        clickAt(avatar, avatar->rect().center());
        QTRY_VERIFY(avatar->popup()->card() && avatar->popup()->card()->isVisible());
        pressOnFocus(Qt::Key_Escape);
        QTRY_VERIFY(!avatar->popup()->card());
        QVERIFY(!avatar->popup()->controller()->isShown());
        QTRY_VERIFY(!host()->isVisible()); // nothing is left over the window
        // And it opens again on the next click.
        clickAt(avatar, avatar->rect().center());
        QTRY_VERIFY(avatar->popup()->card() && avatar->popup()->card()->isVisible());
    }
};

KIVO_TEST(TestDialogInput)
#include "test_dialog_input.moc"

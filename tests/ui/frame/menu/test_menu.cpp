#include "delivered_sizes.h"
#include "kit/open_dialog.h"
#include "menu_fixture.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "pages/channel/widgets/channel_text_icon.h"
#include "pages/channel/widgets/join_channel/join_channel_dialog.h"
#include "pages/user/widgets/user_profile_card.h"
#include "services/channel/channel_provider.h"
#include "views/user_avatar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

class TestMenu : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    RecordingToasts toasts;

    Menu *makeMenu(const QString &path = QStringLiteral("/friend/friend-info/online")) {
        auto *menu = new Menu(services.app.frame(), path, kit->window.get());
        menu->setGeometry(0, 0, Menu::kWidth, 720);
        menu->show();
        return menu;
    }

    static QJsonObject channel(const QString &id, const QJsonValue &name, const QString &defaultChannel) {
        QJsonObject c{{"id", id}, {"defaultChannel", defaultChannel}};
        if (!name.isUndefined())
            c.insert("name", name);
        return c;
    }

    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    template <typename T> T *openDialog() { return anyOpenDialog<T>(kit->host); }

private slots:
    void initTestCase() { services.setUp(); }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        services.signIn();
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        navigator.reset();
        services.reset();
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray()));
        await(services.core().channels.loadChannels());
    }

    void entriesSitWhereTheCoachMarksPoint() {
        Menu *menu = makeMenu();
        QTRY_VERIFY(menu->cloudItem()->isVisible());
        auto onIcon = [menu](MenuItem *item, const QRectF &mark) {
            const QPointF centre = QPointF(item->mapTo(menu, QPoint(0, 0))) + QRectF(MenuItem::boxRect()).center();
            const QPointF off = centre - mark.center();
            return qAbs(off.x()) <= 1.5 && qAbs(off.y()) <= 1.5;
        };
        // The tour's rectangles (24, 176) and (24, 230), 22 × 22, lie on the icons.
        QVERIFY(onIcon(menu->cloudItem(), QRectF(24, 176, 22, 22)));
        QVERIFY(onIcon(menu->gamesItem(), QRectF(24, 230, 22, 22)));
        QCOMPARE(menu->width(), 72);
    }

    void activeEntriesFollowThePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("active");
        QTest::newRow("conversation") << "/friend/session-item/s1" << QStringList{"私信"};
        QTest::newRow("friends") << "/friend/friend-info/online" << QStringList{"私信"};
        QTest::newRow("recommended") << "/hot-channel" << QStringList{"官方推荐"};
        QTest::newRow("cloud page") << "/cloud-server/manage/7/dashboard" << QStringList{"云服"};
        QTest::newRow("rooms of a game") << "/games/rooms/42" << QStringList{"P2P联机大厅"};
        QTest::newRow("server") << "/channel/c2/t9" << QStringList{"二服"};
        QTest::newRow("store") << "/store" << QStringList{};
    }
    void activeEntriesFollowThePath() {
        QFETCH(QString, path);
        QFETCH(QStringList, active);
        services.server.setReply("GET", "/channel/getChannelList",
                                 FakeReply::ok(QJsonArray{channel("c1", QStringLiteral("一服"), "t1"),
                                                          channel("c2", QStringLiteral("二服"), "t2")}));
        Menu *menu = makeMenu(QStringLiteral("/login"));
        QTRY_COMPARE(menu->channelItems().size(), 2);
        menu->setCurrentPath(path);
        QStringList shown;
        for (MenuItem *item : menu->findChildren<MenuItem *>())
            if (item->isActive())
                shown << item->label();
        QCOMPARE(shown, active);
    }

    void gamesEntryFollowsTheRoom() {
        Menu *menu = makeMenu();
        MenuItem *games = menu->gamesItem();
        QCOMPARE(games->label(), QStringLiteral("P2P联机大厅"));
        QCOMPARE(games->svgAsset(), QStringLiteral(":/assets/images/svg/game.svg"));

        services.core().gameRooms.setRoomState(QStringLiteral("r9"));
        QCOMPARE(games->label(), QStringLiteral("返回游戏房间"));
        QCOMPARE(games->svgAsset(), QStringLiteral(":/assets/images/svg/battle.svg"));
        tap(games);
        QCOMPARE(navigator->paths.last(), QStringLiteral("/games/room-detail/r9"));

        services.core().gameRooms.clearRoomState();
        QCOMPARE(games->label(), QStringLiteral("P2P联机大厅"));
        tap(games);
        QCOMPARE(navigator->paths.last(), QStringLiteral("/games/hot-game"));
        QCOMPARE(navigator->extras.last().toMap().value("className").toString(), QStringLiteral("热门游戏"));
    }

    void areaEntriesNavigate_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        QTest::newRow("messages") << "私信"
                                  << "/friend/friend-info/online";
        QTest::newRow("recommended") << "官方推荐"
                                     << "/hot-channel";
        QTest::newRow("cloud") << "云服"
                               << "/cloud-server";
    }
    void areaEntriesNavigate() {
        QFETCH(QString, label);
        QFETCH(QString, path);
        Menu *menu = makeMenu(QStringLiteral("/store"));
        for (MenuItem *item : {menu->messagesItem(), menu->hotChannelItem(), menu->cloudItem()})
            if (item->label() == label)
                tap(item);
        QCOMPARE(navigator->paths, QStringList{path});
        QCOMPARE(menu->messagesItem()->badgeText(), QString());
    }

    void serverEntriesFollowTheProvider() {
        services.server.setReply("GET", "/channel/getChannelList",
                                 FakeReply::ok(QJsonArray{channel("c1", QStringLiteral("一服"), "t1"),
                                                          channel("c2", QJsonValue::Undefined, "t2")}));
        Menu *menu = makeMenu();
        // Loaded once after the first frame.
        QTRY_COMPARE(menu->channelItems().size(), 2);
        QCOMPARE(services.server.requestCount("/channel/getChannelList"), 1);
        QCOMPARE(menu->channelItems()[0]->label(), QStringLiteral("一服"));
        auto *icon = qobject_cast<ChannelTextIcon *>(menu->channelItems()[1]->customIcon());
        QVERIFY(icon);
        QCOMPARE(icon->letter(), QStringLiteral("#")); // a server without a name
        QCOMPARE(icon->iconSize(), 48.0);
        tap(menu->channelItems()[1]);
        QCOMPARE(navigator->paths.last(), QStringLiteral("/channel/c2/t2"));

        services.server.setReply("GET", "/channel/getChannelList",
                                 FakeReply::ok(QJsonArray{channel("c3", QStringLiteral("三服"), "t3")}));
        await(services.core().channels.loadChannels());
        QCOMPARE(menu->channelItems().size(), 1);
        QCOMPARE(menu->channelItems()[0]->label(), QStringLiteral("三服"));
    }

    // A server's icon is handed to its entry at the size the entry shows it, never whole to be scaled at each paint.
    void aServersIconIsHeldAtTheSizeItIsShown() {
        services.server.setReply("GET", "/pictures/icon.png",
                                 FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(services.server.origin() + "/pictures/icon.png");
        const DeliveredSizes delivered(services.services().images, address);
        QJsonObject entry = channel("c1", QStringLiteral("一服"), "t1");
        entry.insert("icon", address.toString());
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{entry}));
        Menu *menu = makeMenu();
        QTRY_COMPARE(menu->channelItems().size(), 1);
        auto *icon = qobject_cast<ChannelTextIcon *>(menu->channelItems()[0]->customIcon());
        QVERIFY(icon);
        QTRY_VERIFY(icon->showsPicture());
        QCOMPARE(icon->grab().toImage().pixelColor(icon->rect().center()), QColor(Qt::darkGreen));
        const qreal dpr = icon->devicePixelRatioF();
        QVERIFY(!delivered.sizes().isEmpty());
        QVERIFY2(delivered.beyond(icon->size(), dpr).isEmpty(), qPrintable(delivered.beyond(icon->size(), dpr)));
    }

    // "c1:一服:t1 c2:二服:t2" lists servers as id, name and default channel.
    static QJsonArray channels(const QString &spec) {
        QJsonArray list;
        for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList fields = part.split(QLatin1Char(':'));
            list.append(channel(fields[0], fields[1], fields[2]));
        }
        return list;
    }

    void serverRowsUpdateInPlace_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("kept"); // ids whose entry and icon stay the same widgets
        QTest::newRow("one server renamed") << "c1:一服:t1 c2:二服:t2 c3:三服:t3"
                                            << "c1:一服:t1 c2:新二服:t2 c3:三服:t3" << QStringList{"c1", "c3"};
        QTest::newRow("default channel changed") << "c1:一服:t1 c2:二服:t2"
                                                 << "c1:一服:t1 c2:二服:t9" << QStringList{"c1", "c2"};
        QTest::newRow("added") << "c1:一服:t1 c3:三服:t3"
                               << "c1:一服:t1 c2:二服:t2 c3:三服:t3" << QStringList{"c1", "c3"};
        QTest::newRow("removed") << "c1:一服:t1 c2:二服:t2 c3:三服:t3"
                                 << "c1:一服:t1 c3:三服:t3" << QStringList{"c1", "c3"};
        QTest::newRow("reordered") << "c1:一服:t1 c2:二服:t2 c3:三服:t3"
                                   << "c3:三服:t3 c1:一服:t1 c2:二服:t2" << QStringList{"c1", "c2", "c3"};
    }
    void serverRowsUpdateInPlace() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, kept);
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(channels(before)));
        Menu *menu = makeMenu(QStringLiteral("/channel/c2/t2"));
        QTRY_COMPARE(menu->channelItems().size(), channels(before).size());
        QHash<QString, QPointer<MenuItem>> itemBefore;
        QHash<QString, QPointer<QWidget>> iconBefore;
        for (MenuItem *item : menu->channelItems()) {
            itemBefore.insert(item->objectName(), item);
            iconBefore.insert(item->objectName(), item->customIcon());
        }

        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(channels(after)));
        await(services.core().channels.loadChannels());

        const QJsonArray expected = channels(after);
        QCOMPARE(menu->channelItems().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject server = expected[i].toObject();
            const QString id = server["id"].toString();
            MenuItem *item = menu->channelItems()[i];
            QCOMPARE(item->objectName(), "menuChannel_" + id);
            QCOMPARE(item->label(), server["name"].toString());
            QCOMPARE(qobject_cast<ChannelTextIcon *>(item->customIcon())->channelName(), server["name"].toString());
            QCOMPARE(item->isActive(), id == QStringLiteral("c2"));
            if (kept.contains(id)) {
                QCOMPARE(item, itemBefore.value(item->objectName()).data());
                QCOMPARE(item->customIcon(), iconBefore.value(item->objectName()).data());
            }
            tap(item);
            QCOMPARE(navigator->paths.last(), "/channel/" + id + "/" + server["defaultChannel"].toString());
        }
        // On screen in list order once the layout has run.
        auto shownInOrder = [menu] {
            const QList<MenuItem *> &items = menu->channelItems();
            for (qsizetype i = 0; i < items.size(); ++i)
                if (!items[i]->isVisible() || (i > 0 && items[i]->y() <= items[i - 1]->y()))
                    return false;
            return true;
        };
        QTRY_VERIFY(shownInOrder());
        // An entry whose server left is gone.
        for (auto it = itemBefore.cbegin(); it != itemBefore.cend(); ++it)
            if (!after.contains(it.key().mid(QStringLiteral("menuChannel_").size()) + ":"))
                QTRY_VERIFY(it.value().isNull());
    }

    void permissionChangeLeavesTheEntries() {
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(channels("c1:一服:t1 c2:二服:t2")));
        services.server.setReply("GET", "/channel/getChannelPermissions/c1",
                                 FakeReply::ok(QJsonObject{{"channelPowers", QJsonObject{{"edit_role", true}}},
                                                           {"channelSonPowers", QJsonObject{}}}));
        Menu *menu = makeMenu();
        QTRY_COMPARE(menu->channelItems().size(), 2);
        const QList<MenuItem *> items = menu->channelItems();
        const QPointer<QWidget> icon = items[0]->customIcon();
        QSignalSpy listChanged(&services.core().channels, &ChannelProvider::channelsChanged);
        await(services.core().channels.loadChannelPermission(QStringLiteral("c1")));
        QCOMPARE(listChanged.count(), 0);
        QCOMPARE(menu->channelItems(), items);
        QCOMPARE(items[0]->customIcon(), icon.data());
    }

    void reloadAskedDuringALoadShowsTheNewerList() {
        services.server.setReply("GET", "/channel/getChannelList",
                                 FakeReply::ok(channels("c1:一服:t1")).withDelay(1000));
        Menu *menu = makeMenu();
        QTRY_COMPARE(services.server.requestCount("/channel/getChannelList"), 1);
        // A server created meanwhile: the menu asks again while its first load still runs.
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(channels("c1:一服:t1 c2:二服:t2")));
        tap(menu->addServerItem());
        JoinChannelDialog *dialog = openDialog<JoinChannelDialog>();
        QVERIFY(dialog);
        QVERIFY(services.core().channels.isLoading());
        dialog->close(true);
        QTRY_COMPARE(menu->channelItems().size(), 2);
        QCOMPARE(services.server.requestCount("/channel/getChannelList"), 2);
    }

    void failedServerListKeepsTheEntries() {
        services.server.setReply("GET", "/channel/getChannelList",
                                 FakeReply::ok(QJsonArray{channel("c1", QStringLiteral("一服"), "t1")}));
        Menu *menu = makeMenu();
        QTRY_COMPARE(menu->channelItems().size(), 1);
        services.server.setReply("GET", "/channel/getChannelList", FakeReply::fail(500, QStringLiteral("服务器错误")));
        QVERIFY(awaitFailure(services.core().channels.loadChannels()));
        QCOMPARE(menu->channelItems().size(), 1);
    }

    void addServerReloadsOnlyAfterACreation_data() {
        QTest::addColumn<bool>("created");
        QTest::newRow("closed") << false;
        QTest::newRow("created") << true;
    }
    void addServerReloadsOnlyAfterACreation() {
        QFETCH(bool, created);
        Menu *menu = makeMenu();
        QTRY_COMPARE(services.server.requestCount("/channel/getChannelList"), 1);
        tap(menu->addServerItem());
        JoinChannelDialog *dialog = openDialog<JoinChannelDialog>();
        QVERIFY(dialog);
        if (created)
            dialog->close(true);
        else
            tap(dialog->findChild<QToolButton *>("joinChannelCloseButton"));
        QTRY_VERIFY(openDialog<JoinChannelDialog>() == nullptr);
        if (created)
            QTRY_COMPARE(services.server.requestCount("/channel/getChannelList"), 2);
        else
            QCOMPARE(services.server.requestCount("/channel/getChannelList"), 1);
    }

    void noUserNoAvatar() {
        services.signOut();
        Menu *menu = makeMenu();
        QVERIFY(!menu->avatar());
        QVERIFY(!menu->user());
    }

    void avatarOpensTheUserCardAtTheBottom() {
        kit->window->resize(1280, 720);
        Menu *menu = makeMenu();
        QVERIFY(menu->avatar());
        QCOMPARE(menu->avatar()->avatarSize(), 44);
        // 12 pixels above the bottom edge.
        QTRY_COMPARE(menu->avatar()->geometry().bottom() + 1, menu->height() - 12);
        tap(menu->avatar());
        QTRY_VERIFY(!OverlayDialog::openDialogs(kit->host).isEmpty());
        OverlayDialog *card = OverlayDialog::openDialogs(kit->host).first();
        auto *profile = card->findChild<UserProfileCard *>();
        QVERIFY(profile);
        QCOMPARE(profile->nicknameLabel()->text(), QStringLiteral("柯沃玩家"));
        QCOMPARE(profile->codeLabel()->text(), QStringLiteral("0001"));
        QTRY_COMPARE(card->panel()->geometry().left(), 72);
        QCOMPARE(card->panel()->geometry().width(), 280);
        QCOMPARE(card->panel()->geometry().bottom() + 1, 720);
        QVERIFY(card->panel()->height() >= 200);
        // A tap beside it closes it.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(900, 100));
        QTRY_VERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
    }

    void signOutAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("requestFails");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("confirmed") << "confirm" << false << true;
        QTest::newRow("cancelled") << "cancel" << false << false;
        QTest::newRow("request fails") << "confirm" << true << false;
    }
    void signOutAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, requestFails);
        QFETCH(bool, signedOut);
        if (requestFails)
            services.server.setReply("POST", "/user/logout", FakeReply::fail(500, QStringLiteral("退出失败")));
        Menu *menu = makeMenu();
        tap(menu->avatar());
        QTRY_VERIFY(!OverlayDialog::openDialogs(kit->host).isEmpty());
        auto *logout = OverlayDialog::openDialogs(kit->host).first()->findChild<QToolButton *>("logoutButton");
        QVERIFY(logout);
        QCOMPARE(logout->text(), QStringLiteral("退出登录"));
        tap(logout);
        ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = openDialog<ConfirmDialog>()) != nullptr);
        QCOMPARE(confirm->contentLabel()->text(), QStringLiteral("确定要退出登录吗？"));
        if (answer == QLatin1String("confirm"))
            tap(confirm->confirmButton());
        else
            confirm->cancel();
        QTRY_VERIFY(openDialog<ConfirmDialog>() == nullptr);
        QTRY_COMPARE(services.server.requestCount("/user/logout"), answer == QLatin1String("confirm") ? 1 : 0);
        QTRY_COMPARE(services.core().user.isLoggedIn(), !signedOut);
        // The dialog goes as the session ends; the sign-in screen follows once the sign-out has run to its end.
        QTRY_COMPARE(navigator->paths.contains(QStringLiteral("/login")), signedOut);
        QCOMPARE(toasts.texts(ToastType::error),
                 requestFails ? QStringList{QStringLiteral("退出失败")} : QStringList{});
        services.server.setReply("POST", "/user/logout", FakeReply::ok());
    }
};

KIVO_TEST(TestMenu)
#include "test_menu.moc"

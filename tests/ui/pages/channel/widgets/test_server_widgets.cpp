#include "api_test_bed.h"
#include "reply_counter.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "images/image_loader.h"
#include "kit/kit_fixture.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "pages/channel/widgets/create_channel_dialog.h"
#include "pages/channel/widgets/create_group_dialog.h"
#include "pages/channel/widgets/server_tree_view.h"
#include "services/channel/channel_provider.h"
#include "theme/theme_provider.h"
#include "views/hover_container.h"
#include "views/load_error_view.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject son(const QString &id, const QString &groupId, const QString &name, const QString &type) {
    return {{"id", id}, {"groupId", groupId}, {"name", name}, {"type", type}};
}

QJsonArray serverTree(const QString &server) {
    return {
        QJsonObject{{"id", "g1" + server},
                    {"channelId", server},
                    {"name", "公告"},
                    {"channelSons", QJsonArray{son("c1" + server, "g1" + server, "欢迎", "text")}}},
        QJsonObject{{"id", "g2" + server},
                    {"channelId", server},
                    {"name", "闲聊"},
                    {"channelSons", QJsonArray{son("c2" + server, "g2" + server, "大厅", "text"),
                                               son("c3" + server, "g2" + server, "开黑语音", "voice"),
                                               son("c4" + server, "g2" + server, "公告板", "forum")}}},
        QJsonObject{{"id", "g3" + server}, {"channelId", server}, {"name", "空分组"}, {"channelSons", QJsonArray{}}}};
}

QString galleryPath(const QString &name) {
    const QString dir = kivo::test::buildPath(QStringLiteral("gallery"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

class TestServerWidgets : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<ChannelProvider> provider;
    ImageLoader images;

    void loadServers(const QJsonArray &servers) {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(servers));
        await(provider->loadChannels());
    }
    static QJsonArray twoServers() {
        return {QJsonObject{{"id", "A"}, {"name", "柯沃开黑官方"}}, QJsonObject{{"id", "B"}, {"name", "🎮 夜猫开黑队"}}};
    }

private slots:
    void init() {
        QVERIFY(startApi());
        provider = std::make_unique<ChannelProvider>(*api, []() -> QCoro::Task<bool> { co_return true; });
    }
    void cleanup() {
        provider.reset();
        stopApi();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
    }

    void pickerWithoutServersSendsNothing() {
        KitWindow kit;
        auto *view = new ServerTreeView(*provider, *api, images, {}, kit.window.get());
        view->show();
        QVERIFY(earlierRequestsArrived(*api, *server));
        QVERIFY(view->serverTiles().isEmpty());
        QVERIFY(view->groups().isEmpty());
        QVERIFY(!view->isLoading());
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().path, kProbePath);
    }

    // Switching servers fetches the new tree; a reply for a server no longer shown is dropped.
    void pickerRefetchesOnSwitchAndDropsStaleReplies() {
        loadServers(twoServers());
        Gate lateA;
        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::ok(serverTree("A")).heldBy(&lateA));
        server->setReply("GET", "/channelSonGroup/getGroupTree/B", FakeReply::ok(serverTree("B")));
        KitWindow kit;
        auto *view = new ServerTreeView(*provider, *api, images, {}, kit.window.get());
        view->show();
        QTRY_COMPARE(server->requestCount("/channelSonGroup/getGroupTree/A"), 1);
        QVERIFY(view->isLoading());
        QCOMPARE(view->serverTiles().size(), 2);
        QCOMPARE(view->serverTiles().at(0)->property("selected").toBool(), true);

        view->selectServer(1);
        QCOMPARE(view->serverTiles().at(1)->property("selected").toBool(), true);
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(view->groups().at(0).id, QStringLiteral("g1B"));
        // A's late reply arrives and must not replace B's tree.
        int finished = 0;
        const QMetaObject::Connection counting =
            connect(&api->network(), &QNetworkAccessManager::finished, view, [&finished] { ++finished; });
        lateA.release();
        QTRY_COMPARE(finished, 1);
        disconnect(counting);
        QCoreApplication::processEvents();
        QCOMPARE(view->groups().size(), 3);
        QCOMPARE(view->groups().at(0).id, QStringLiteral("g1B"));
        QVERIFY(view->inviteButton("c2B"));
        QVERIFY(!view->inviteButton("c2A"));

        // Every group starts expanded; a toggle collapses and expands.
        QVERIFY(view->isExpanded("g2B"));
        view->toggleGroup("g2B");
        QVERIFY(!view->isExpanded("g2B"));
        QVERIFY(!view->inviteButton("c2B")->isVisibleTo(view));
        view->toggleGroup("g2B");
        QVERIFY(view->inviteButton("c2B")->isVisibleTo(view));

        // A tap on the selected tile does nothing.
        view->selectServer(1);
        QCOMPARE(server->requestCount("/channelSonGroup/getGroupTree/B"), 1);
    }

    void pickerTypeIcons() {
        loadServers(twoServers());
        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::ok(serverTree("A")));
        KitWindow kit;
        auto *view = new ServerTreeView(*provider, *api, images, {}, kit.window.get());
        view->show();
        QTRY_COMPARE(view->groups().size(), 3);
        QStringList icons;
        for (auto *label : view->findChildren<QLabel *>("serverTreeRoomIcon"))
            icons.append(label->property("icon").toString());
        QCOMPARE(icons, (QStringList{"tag", "tag", "volume_up", "tag"}));
    }

    // A failed tree shows the failure with "重试" in the group area, not an empty area that reads as a server
    // without groups; "重试" (or the selected tile tapped again) fetches it again.
    void pickerFailedFetchShowsRetry_data() {
        QTest::addColumn<bool>("byTile");
        QTest::newRow("重试") << false;
        QTest::newRow("the selected tile") << true;
    }
    void pickerFailedFetchShowsRetry() {
        QFETCH(bool, byTile);
        loadServers(twoServers());
        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::fail(500, "服务器繁忙"));
        KitWindow kit;
        auto *view = new ServerTreeView(*provider, *api, images, {}, kit.window.get());
        view->resize(480, 360);
        view->show();
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"服务器繁忙"});
        QTRY_VERIFY(view->loadError()->isVisible());
        QVERIFY(!view->isLoading());
        QVERIFY(view->lastFetchFailed());
        QCOMPARE(view->loadError()->textLabel()->text(), QStringLiteral("加载失败"));
        QVERIFY(view->loadError()->retryButton()->isVisible());
        // It sits right of the tiles: Tab reaches it after them.
        kit.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit.window.get()));
        QWidget *lastTile = view->serverTiles().last();
        lastTile->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(lastTile->hasFocus());
        QTest::keyClick(lastTile, Qt::Key_Tab);
        QTRY_VERIFY(view->loadError()->retryButton()->hasFocus());

        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::ok(serverTree("A")));
        if (byTile)
            view->selectServer(0);
        else
            QTest::mouseClick(view->loadError()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view->groups().size(), 3);
        QVERIFY(!view->loadError()->isVisible());
        QVERIFY(view->inviteButton("c1A") && view->inviteButton("c1A")->isVisible());
        QCOMPARE(server->requestCount("/channelSonGroup/getGroupTree/A"), 2);
    }

    void inviteButtonStates_data() {
        QTest::addColumn<bool>("invited");
        QTest::addColumn<bool>("inviting");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither") << false << false << "邀请";
        QTest::newRow("inviting") << false << true << "邀请";
        QTest::newRow("invited") << true << false << "已邀请";
        QTest::newRow("both") << true << true << "已邀请";
    }
    void inviteButtonStates() {
        QFETCH(bool, invited);
        QFETCH(bool, inviting);
        QFETCH(QString, text);
        loadServers(twoServers());
        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::ok(serverTree("A")));
        KitWindow kit;
        QStringList asked;
        auto *view = new ServerTreeView(
            *provider, *api, images,
            [&asked](ChannelSon chosen) -> QCoro::Task<void> {
                asked.append(chosen.id + "/" + chosen.groupId);
                co_return;
            },
            kit.window.get());
        view->show();
        QTRY_VERIFY(view->inviteButton("c3A"));
        QSet<QString> invitedIds, invitingIds;
        if (invited)
            invitedIds.insert("c3A");
        if (inviting)
            invitingIds.insert("c3A");
        view->setInviteState(invitedIds, invitingIds);
        AppButton *button = view->inviteButton("c3A");
        QCOMPARE(button->options().text, text);
        QCOMPARE(button->options().isLoading, inviting);
        // Rows built while the view is shown appear on the next pass of the event loop: click what is there.
        QTRY_VERIFY(button->isVisible() && button->width() > 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked, (invited || inviting) ? QStringList{} : QStringList{"c3A/g2A"});
        // Others keep their own state.
        QCOMPARE(view->inviteButton("c2A")->options().text, QStringLiteral("邀请"));
        QVERIFY(view->inviteButton("c2A")->isActive());
    }

    void groupDialogRules() {
        KitWindow kit;
        server->setReply("POST", "/channelSonGroup/createGroup", FakeReply::fail(500, "名称重复").withDelay(100));
        int reloads = 0;
        auto *dialog = new CreateGroupDialog(kit.window.get(), *api, "A", [&reloads] { ++reloads; });
        dialog->open();
        QTRY_VERIFY(dialog->nameField()->hasFocus());
        QTest::keyClicks(dialog->nameField(), "   ");
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(!dialog->isLoading());
        dialog->nameField()->setText("  闲聊  ");
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        QVERIFY(dialog->isLoading());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(server->requestCount("/channelSonGroup/createGroup"), 1);
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "A"}, {"name", "闲聊"}}));
        QVERIFY(!dialog->isClosing());
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("  闲聊  "));
        QCOMPARE(reloads, 0);

        server->setReply("POST", "/channelSonGroup/createGroup", FakeReply::ok());
        bool reloadedBeforeClose = false;
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&] { reloadedBeforeClose = reloads == 1; });
        dialog->handleConfirm();
        const QVariant result = await(dialog->result());
        QCOMPARE(result, QVariant(true));
        QVERIFY(reloadedBeforeClose);

        auto *second = new CreateGroupDialog(kit.window.get(), *api, "A", {});
        second->open();
        QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
        QCOMPARE(await(second->result()), QVariant(false));
    }

    void channelDialogRules() {
        KitWindow kit;
        server->setReply("POST", "/channelSonGroup/createChannelSon", FakeReply::ok().withDelay(200));
        int reloads = 0;
        auto *dialog = new CreateChannelDialog(kit.window.get(), *api, "A", "g1", [&reloads] { ++reloads; });
        dialog->open();
        QCOMPARE(dialog->headerText(), QStringLiteral("创建文字频道"));
        QCOMPARE(dialog->descriptionText(), QStringLiteral("创建一个文字频道，人们可以在这里通过文字即时聊天。"));
        QTest::mouseClick(dialog->typeCard("voice"), Qt::LeftButton);
        QCOMPARE(dialog->selectedType(), QStringLiteral("voice"));
        QCOMPARE(dialog->headerText(), QStringLiteral("创建语音频道"));
        dialog->handleCreate(); // empty name: nothing
        QVERIFY(!dialog->isCreating());
        dialog->nameField()->setText(" 开黑 ");
        dialog->handleCreate();
        QVERIFY(dialog->isCreating());
        QCOMPARE(dialog->createButton()->options().loadingText, QStringLiteral("请稍等..."));
        QVERIFY(!dialog->createButton()->isActive());
        // Switching the type while the request runs changes the texts, not the request.
        dialog->selectType("text");
        QCOMPARE(dialog->headerText(), QStringLiteral("创建文字频道"));
        QCOMPARE(await(dialog->result()), QVariant(true));
        QCOMPARE(reloads, 1);
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "A"},
                                                                           {"groupId", "g1"},
                                                                           {"name", "开黑"},
                                                                           {"description", QJsonValue::Null},
                                                                           {"type", "voice"}}));

        // Closed while its request runs: the reload still happens.
        auto *closed = new CreateChannelDialog(kit.window.get(), *api, "A", "g1", [&reloads] { ++reloads; });
        closed->open();
        closed->nameField()->setText("语音");
        closed->handleCreate();
        closed->dismiss();
        QCOMPARE(await(closed->result()), QVariant());
        QTRY_COMPARE(reloads, 2);
    }

    void hoverReversesFromWhereItStands() {
        KitWindow kit;
        auto *label = new QLabel("柯沃开黑官方");
        auto *hover = new HoverContainer(label, kit.window.get());
        hover->setGeometry(300, 300, 200, 40); // away from the pointer
        hover->show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(hover, &enter);
        hover->controller()->setCurrentTime(100);
        const qreal halfway = hover->blurRadius();
        QVERIFY(halfway > 0 && halfway < HoverContainer::kMaxBlur);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hover, &leave);
        QCOMPARE(hover->blurRadius(), halfway);
        QCOMPARE(hover->controller()->direction(), QAbstractAnimation::Backward);
        QTRY_COMPARE(hover->blurRadius(), 0.0);
        QCOMPARE(hover->overlayOpacity(), 0.0);
    }

    void gallery_data() {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << int(ThemeType::dark) << "dark";
        QTest::newRow("light") << int(ThemeType::light) << "light";
    }
    void gallery() {
        QFETCH(int, theme);
        QFETCH(QString, name);
        ThemeProvider::instance().setThemeType(ThemeType(theme));
        loadServers(QJsonArray{QJsonObject{{"id", "A"}, {"name", "柯沃开黑官方"}},
                               QJsonObject{{"id", "B"}, {"name", "我的世界联机"}},
                               QJsonObject{{"id", "C"}, {"name", "🎮 夜猫开黑队"}}, QJsonObject{{"id", "D"}}});
        server->setReply("GET", "/channelSonGroup/getGroupTree/A", FakeReply::ok(serverTree("A")));
        KitWindow kit(QSize(560, 420));
        auto *view = new ServerTreeView(*provider, *api, images, {}, kit.window.get());
        view->setGeometry(kit.window->rect());
        view->show();
        QTRY_COMPARE(view->groups().size(), 3);
        view->setInviteState({"c2A"}, {"c3A"});
        QTest::qWait(50);
        QVERIFY(kit.window->grab().toImage().save(galleryPath("servers_picker_" + name + ".png")));
        delete view;

        KitWindow dialogs(QSize(800, 560));
        auto *group = new CreateGroupDialog(dialogs.window.get(), *api, "A", {});
        group->setAnimationDurations(0, 0);
        group->open();
        QTest::qWait(250);
        QVERIFY(dialogs.window->grab().toImage().save(galleryPath("servers_create_group_" + name + ".png")));
        group->close();
        QTest::qWait(250);
        auto *channel = new CreateChannelDialog(dialogs.window.get(), *api, "A", "g1", {});
        channel->setAnimationDurations(0, 0);
        channel->open();
        channel->setHoveredType(QString("voice"));
        channel->nameField()->setText("开黑大厅");
        QTest::qWait(250);
        QVERIFY(dialogs.window->grab().toImage().save(galleryPath("servers_create_channel_" + name + ".png")));
        channel->close();
        QTest::qWait(250);
    }
};

KIVO_TEST(TestServerWidgets)
#include "test_server_widgets.moc"

#include "test_registry.h"
#include "ui/pages/channel/channel_page_fixture.h"

#include "delivered_sizes.h"
#include "recording_fakes.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "ui/recording_navigator.h"

#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "images/image_loader.h"
#include "pages/channel/channel_banner.h"
#include "pages/channel/channel_group_title.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/channel_skeleton.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/channel_basic_settings_page.h"
#include "pages/channel/settings/group_basic_settings_page.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/text_channel_page.h"
#include "popups/custom_context_menu.h"
#include "services/toasts.h"
#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

using Powers = QStringList;

QJsonArray twoGroups() {
    return {ChannelJson::group("g1", QStringLiteral("公告"), {"c1"}),
            ChannelJson::group("g2", QStringLiteral("闲聊"), {"c2", "c3", "c4"})};
}

// The order a sort posted: "g1:c1|g2:c2,c3".
QString postedOrder(const QJsonObject &body) {
    QStringList groups;
    for (const auto &g : body.value("channelGroups").toArray()) {
        QStringList sons;
        for (const auto &c : g.toObject().value("channelSons").toArray())
            sons.append(c.toObject().value("id").toString());
        groups.append(g.toObject().value("id").toString() + ":" + sons.join(','));
    }
    return groups.join('|');
}

QString shownOrder(const ChannelPage &page) {
    QStringList groups;
    for (const ChannelGroup &g : page.channel()->channelGroups.value_or(QList<ChannelGroup>())) {
        QStringList sons;
        for (const ChannelSon &c : g.channelSons)
            sons.append(c.id);
        groups.append(g.id + ":" + sons.join(','));
    }
    return groups.join('|');
}

} // namespace

class TestChannelPage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    ChannelPage *page = nullptr;
    QStringList opened; // the settings and invitation openers' calls

    void serve(const QString &id, const QJsonObject &server, const QJsonObject &permission) {
        fixture.server.setReply("GET", "/channel/getChannel/" + id, FakeReply::ok(server));
        fixture.server.setReply("GET", "/channel/getChannelPermissions/" + id, FakeReply::ok(permission));
    }
    void route(const QString &channelId, const QString &subChannel) {
        RouteState state;
        state.params = {{"channelId", channelId}, {"subChannel", subChannel}};
        state.path = "/channel/" + channelId + "/" + subChannel;
        page->setRouteState(state);
    }
    void open(const QString &channelId = "s1", const QString &subChannel = "c1") {
        CoreServices &core = fixture.core();
        ChannelSettingsOpeners openers;
        openers.server = [this](QWidget *, QString id, QString, QString) { opened.append("server:" + id); };
        openers.group = [this](QWidget *, QString groupId, QString, QString, ChannelSettingsOpeners::OnDeleted) {
            opened.append("group:" + groupId);
        };
        openers.channel = [this](QWidget *, QString, QString, QString sonId, ChannelSettingsOpeners::OnDeleted) {
            opened.append("channel:" + sonId);
        };
        auto invite = [this](QWidget *, QString, QString, QString sonId) { opened.append("invite:" + sonId); };
        page = new ChannelPage({core.api, core.channels, core.user, core.webSocket, *navigator,
                                fixture.services().images, fixture.services().toaster},
                               openers, invite, kit->window.get());
        page->resize(900, 600);
        page->show();
        route(channelId, subChannel);
        QTRY_VERIFY(!page->isLoading());
    }
    CustomDragAndDropListExpansion *group(int index) const { return page->tree()->lists().at(index); }

private slots:
    void initTestCase() {
        fixture.setUp();
        fixture.server.setReply("POST", "/channel/channelGroupSort", FakeReply::ok());
    }
    void init() {
        fixture.signIn();
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        opened.clear();
        serve("s1", ChannelJson::server("s1", twoGroups()),
              ChannelJson::permission({"edit_channel", "delete_channel"}, {{"c1", {"create_invite"}}}));
    }
    void cleanup() {
        delete page;
        page = nullptr;
        kit.reset();
        navigator.reset();
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    // The context menus offer what the permission map allows; "无权限" stands in for nothing.
    void menusByPermission_data() {
        QTest::addColumn<QJsonObject>("permission");
        QTest::addColumn<QStringList>("groupMenu");
        QTest::addColumn<QStringList>("channelMenu"); // of c1
        const QStringList all{QStringLiteral("创建分组"), QStringLiteral("编辑分组"), QStringLiteral("创建频道"),
                              QStringLiteral("删除分组")};
        QTest::newRow("no powers") << ChannelJson::permission({}) << QStringList() << QStringList();
        QTest::newRow("edit_channel") << ChannelJson::permission({"edit_channel"})
                                      << QStringList{QStringLiteral("创建分组"), QStringLiteral("编辑分组"),
                                                     QStringLiteral("创建频道")}
                                      << QStringList{QStringLiteral("编辑频道")};
        QTest::newRow("delete_channel") << ChannelJson::permission({"delete_channel"})
                                        << QStringList{QStringLiteral("编辑分组"), QStringLiteral("删除分组")}
                                        << QStringList{QStringLiteral("编辑频道"), QStringLiteral("删除频道")};
        QTest::newRow("edit_role only") << ChannelJson::permission({"edit_role"})
                                        << QStringList{QStringLiteral("编辑分组")}
                                        << QStringList{QStringLiteral("编辑频道")};
        // An invitation right of the server alone does not reach a channel whose entry lacks it.
        QTest::newRow("invite: server level only")
            << ChannelJson::permission({"create_invite"}, {{"c1", {}}}) << QStringList() << QStringList();
        QTest::newRow("invite: this channel") << ChannelJson::permission({}, {{"c1", {"create_invite"}}})
                                              << QStringList() << QStringList{QStringLiteral("邀请其他人")};
        QTest::newRow("everything") << ChannelJson::permission({"edit_channel", "delete_channel", "edit_role"},
                                                               {{"c1", {"create_invite"}}})
                                    << all
                                    << QStringList{QStringLiteral("邀请其他人"), QStringLiteral("编辑频道"),
                                                   QStringLiteral("删除频道")};
    }
    void menusByPermission() {
        QFETCH(QJsonObject, permission);
        QFETCH(QStringList, groupMenu);
        QFETCH(QStringList, channelMenu);
        serve("s1", ChannelJson::server("s1", twoGroups()), permission);
        open();
        QCOMPARE(page->groupMenuEntries(), groupMenu);
        QCOMPARE(page->channelMenuEntries("c1"), channelMenu);
        // The hover icons follow the same map.
        QCOMPARE(page->hoverAction("c1", QStringLiteral("邀请其他人")) != nullptr,
                 channelMenu.contains(QStringLiteral("邀请其他人")));
        QCOMPARE(page->hoverAction("c1", QStringLiteral("编辑频道")) != nullptr,
                 groupMenu.contains(QStringLiteral("创建分组")));

        page->showGroupContextMenu("g1", QPoint(20, 80));
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 1);
        auto *menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit->host).first());
        QStringList shown;
        for (QWidget *entry : menu->entries())
            shown.append(entry->accessibleName());
        QCOMPARE(shown, groupMenu.isEmpty() ? QStringList{QStringLiteral("无权限")} : groupMenu);
        QPointer<CustomContextMenu> gone(menu);
        menu->dismiss();
        QTRY_VERIFY(!gone); // its caller has heard the menu close
    }

    // A right click on a channel row opens the channel's menu alone; one on the group title opens the group's.
    void rightClickOpensTheMenuOfWhatWasClicked() {
        serve("s1", ChannelJson::server("s1", twoGroups()), ChannelJson::permission({"delete_channel"}));
        open();
        const auto openMenuOn = [this](QWidget *target) -> QStringList {
            QTest::mousePress(target, Qt::RightButton, {}, QPoint(8, 8));
            QTest::mouseRelease(target, Qt::RightButton, {}, QPoint(8, 8));
            if (!QTest::qWaitFor([this] { return !OverlayDialog::openDialogs(kit->host).isEmpty(); },
                                 ::kivo::test::kWaitBoundMs))
                return {};
            QCoreApplication::processEvents();
            const auto open = OverlayDialog::openDialogs(kit->host);
            if (open.size() != 1)
                return {QStringLiteral("menus: %1").arg(open.size())};
            auto *menu = qobject_cast<CustomContextMenu *>(open.first());
            QStringList shown;
            for (QWidget *entry : menu->entries())
                shown.append(entry->accessibleName());
            menu->dismiss();
            return shown;
        };
        QCOMPARE(openMenuOn(page->channelRow("c1")),
                 (QStringList{QStringLiteral("编辑频道"), QStringLiteral("删除频道")}));
        QTRY_VERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
        QCOMPARE(openMenuOn(page->findChild<QWidget *>("groupTitle_g1")),
                 (QStringList{QStringLiteral("编辑分组"), QStringLiteral("删除分组")}));
    }

    // Two groups of the same name: deleting the second deletes the second.
    void deletingTheSecondOfTwoSameNamedGroups() {
        serve("s1",
              ChannelJson::server("s1", {ChannelJson::group("g1", QStringLiteral("闲聊"), {"c1"}),
                                         ChannelJson::group("g2", QStringLiteral("闲聊"), {"c2"})}),
              ChannelJson::permission({"delete_channel"}));
        fixture.server.setReply("POST", "/channelSonGroup/deleteGroup", FakeReply::ok(QJsonValue("c1")));
        open("s1", "c2");
        ConfirmDialog *dialog = page->deleteGroup("g2");
        QVERIFY(dialog);
        QCOMPARE(dialog->contentLabel()->text(),
                 QStringLiteral("确定要删除分组\"闲聊\"吗？该分组下的所有频道也会被删除。"));
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        dialog->confirm();
        QTRY_COMPARE(fixture.server.requestCount("/channelSonGroup/deleteGroup"), 1);
        QCOMPARE(fixture.server.lastRequest("/channelSonGroup/deleteGroup")->json().toObject(),
                 (QJsonObject{{"channelId", "s1"}, {"channelSonGroupId", "g2"}}));
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/channel/s1/c1")});
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads + 1);
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannelList"), 1);
    }

    // A group that a reload took away since the menu opened: the entry says so and sends nothing.
    void aGroupGoneSinceTheMenuOpenedIsReported() {
        serve("s1",
              ChannelJson::server("s1", {ChannelJson::group("g1", QStringLiteral("闲聊"), {"c1"}),
                                         ChannelJson::group("g2", QStringLiteral("开黑"), {"c2"})}),
              ChannelJson::permission({"delete_channel"}));
        open("s1", "c1");
        serve("s1", ChannelJson::server("s1", {ChannelJson::group("g1", QStringLiteral("闲聊"), {"c1"})}),
              ChannelJson::permission({"delete_channel"}));
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        page->initData();
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads + 1);
        QTRY_VERIFY(!page->findChild<QWidget *>("group_g2"));
        RecordingToasts toasts;
        QVERIFY(!page->deleteGroup("g2"));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("分组未找到")});
        QCOMPARE(fixture.server.requestCount("/channelSonGroup/deleteGroup"), 0);
    }

    void deletingAChannelWithoutANextOneStays() {
        fixture.server.setReply("POST", "/channelSon/deleteChannelSon", FakeReply::ok());
        open();
        QPointer<ConfirmDialog> dialog = page->deleteChannel("c2");
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确定要删除频道\"频道c2\"吗？此操作不可撤销。"));
        dialog->confirm();
        QTRY_COMPARE(fixture.server.requestCount("/channelSon/deleteChannelSon"), 1);
        QCOMPARE(fixture.server.lastRequest("/channelSon/deleteChannelSon")->json().toObject(),
                 (QJsonObject{{"channelId", "s1"}, {"channelSonId", "c2"}}));
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QVERIFY(navigator->paths.isEmpty());
    }

    // A drop posts the whole tree in its new order; indices count as the drag-and-drop view gives them.
    void dragPostsTheNewOrder_data() {
        QTest::addColumn<int>("fromGroup");
        QTest::addColumn<int>("fromIndex");
        QTest::addColumn<int>("toGroup");
        QTest::addColumn<int>("target"); // the drop place before the item leaves
        QTest::addColumn<QString>("order");
        QTest::newRow("down within a group") << 1 << 0 << 1 << 2 << "g1:c1|g2:c3,c2,c4";
        QTest::newRow("to the end of a group") << 1 << 0 << 1 << 3 << "g1:c1|g2:c3,c4,c2";
        QTest::newRow("up within a group") << 1 << 2 << 1 << 0 << "g1:c1|g2:c4,c2,c3";
        QTest::newRow("across groups") << 1 << 1 << 0 << 0 << "g1:c3,c1|g2:c2,c4";
        QTest::newRow("across to the end") << 0 << 0 << 1 << 3 << "g1:|g2:c2,c3,c4,c1";
    }
    void dragPostsTheNewOrder() {
        QFETCH(int, fromGroup);
        QFETCH(int, fromIndex);
        QFETCH(int, toGroup);
        QFETCH(int, target);
        QFETCH(QString, order);
        open();
        QVERIFY(group(0)->canDrag());
        page->tree()->dropItem(group(fromGroup), fromIndex, group(toGroup), target);
        QCOMPARE(shownOrder(*page), order);
        QTRY_COMPARE(fixture.server.requestCount("/channel/channelGroupSort"), 1);
        const QJsonObject body = fixture.server.lastRequest("/channel/channelGroupSort")->json().toObject();
        QCOMPARE(body.value("channelId").toString(), QStringLiteral("s1"));
        QCOMPARE(postedOrder(body), order);
    }

    void draggingAGroupPostsTheNewOrder() {
        open();
        page->tree()->dropList(group(1), 0);
        QCOMPARE(shownOrder(*page), QStringLiteral("g2:c2,c3,c4|g1:c1"));
        QTRY_COMPARE(fixture.server.requestCount("/channel/channelGroupSort"), 1);
        QCOMPARE(postedOrder(fixture.server.lastRequest("/channel/channelGroupSort")->json().toObject()),
                 QStringLiteral("g2:c2,c3,c4|g1:c1"));
    }

    // Another server chosen right after a drag ends the page while the order is on its way: it still arrives.
    void aDraggedOrderIsSavedWhenThePageGoesAtOnce() {
        Gate gate;
        fixture.server.setReply("POST", "/channel/channelGroupSort", FakeReply::ok().heldBy(&gate));
        open();
        page->tree()->dropList(group(1), 0);
        QTRY_COMPARE(fixture.server.requestCount("/channel/channelGroupSort"), 1);
        delete page;
        page = nullptr;
        // A page opened after it asks for its server: by then a save dropped with the page would have been seen.
        const int asked = fixture.server.requestCount("/channel/getChannel/s1");
        open();
        QTRY_VERIFY(fixture.server.requestCount("/channel/getChannel/s1") > asked);
        gate.release();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!fixture.server.abandonedPaths().contains(QStringLiteral("/channel/channelGroupSort")));
        fixture.server.setReply("POST", "/channel/channelGroupSort", FakeReply::ok());
    }

    // The server kept its order, so the tree shows that one again instead of the dragged one.
    void failedSaveReloadsTheServersOrder() {
        fixture.server.setReply("POST", "/channel/channelGroupSort", FakeReply::fail(500, QStringLiteral("保存失败")));
        open();
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        page->tree()->dropList(group(1), 0);
        QCOMPARE(shownOrder(*page), QStringLiteral("g2:c2,c3,c4|g1:c1"));
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads + 1);
        QTRY_COMPARE(shownOrder(*page), QStringLiteral("g1:c1|g2:c2,c3,c4"));
        fixture.server.setReply("POST", "/channel/channelGroupSort", FakeReply::ok());
    }

    // A previewed server is read-only until its push says the member joined; other servers' pushes do nothing.
    void previewIsReadOnlyUntilItsPush() {
        serve("s1", ChannelJson::server("s1", twoGroups(), false),
              ChannelJson::permission({"edit_channel", "delete_channel"}, {{"c1", {"create_invite"}}}));
        open();
        QVERIFY(page->isPreview());
        QVERIFY(!page->isEditable());
        QVERIFY(!group(0)->canDrag());
        QVERIFY(!page->hoverAction("c1", QStringLiteral("邀请其他人")));
        QVERIFY(!page->hoverAction("c1", QStringLiteral("编辑频道")));
        QVERIFY(page->header()->state().isPreview);
        page->header()->showChannelMenu();
        QVERIFY(!page->header()->isMenuOpen());
        page->showGroupContextMenu("g1", QPoint(20, 80));
        QVERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
        // A row still opens its channel.
        QTest::mouseClick(page->channelRow("c2"), Qt::LeftButton);
        QCOMPARE(navigator->paths, QStringList{QStringLiteral("/channel/s1/c2")});

        QTRY_COMPARE(fixture.server.webSocketCount(), 1);
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        fixture.server.sendJson(ChannelPage::kExitPreviewPush, QJsonObject{{"channelId", "s2"}});
        serve("s1", ChannelJson::server("s1", twoGroups(), true),
              ChannelJson::permission({"edit_channel"}, {{"c1", {"create_invite"}}}));
        fixture.server.sendJson(ChannelPage::kExitPreviewPush, QJsonObject{{"channelId", "s1"}});
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads + 1);
        QTRY_VERIFY(!page->isPreview());
        QVERIFY(page->isEditable());
        QVERIFY(group(0)->canDrag());
        QVERIFY(page->hoverAction("c1", QStringLiteral("邀请其他人")));
    }

    // Without isExist the server is treated as joined for menus, but nothing can be dragged or created.
    void missingIsExistIsNotEditable() {
        serve("s1", ChannelJson::server("s1", twoGroups(), QJsonValue()), ChannelJson::permission({"edit_channel"}));
        open();
        QVERIFY(!page->isPreview());
        QVERIFY(!page->isEditable());
        QVERIFY(!group(0)->canDrag());
        QVERIFY(page->hoverAction("c1", QStringLiteral("编辑频道")));
        QCOMPARE(page->groupMenuEntries().size(), 3);
    }

    // A tree that arrives after the route moved to another server is dropped.
    void lateTreeOfTheServerLeftIsDropped() {
        serve("s1", ChannelJson::server("s1", twoGroups()), ChannelJson::permission({}));
        fixture.server.setReply("GET", "/channel/getChannel/s1",
                                FakeReply::ok(ChannelJson::server("s1", twoGroups())).withDelay(300));
        serve("s2", ChannelJson::server("s2", {ChannelJson::group("g9", QStringLiteral("别处"), {"c9"})}),
              ChannelJson::permission({}));
        ReplyCounter replies(fixture.core().api.network());
        CoreServices &core = fixture.core();
        page = new ChannelPage({core.api, core.channels, core.user, core.webSocket, *navigator,
                                fixture.services().images, fixture.services().toaster},
                               {}, {}, kit->window.get());
        page->show();
        route("s1", "c1");
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), 1);
        route("s2", "c9");
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->channel()->id, QStringLiteral("s2"));
        QTRY_COMPARE(replies.counts.value("/channel/getChannel/s1"), 1);
        QCoreApplication::processEvents();
        QCOMPARE(page->channel()->id, QStringLiteral("s2"));
        QVERIFY(page->channelRow("c9") && !page->channelRow("c1"));
        QCOMPARE(page->header()->state().channelName, QStringLiteral("服务器s2"));
    }

    // A failed load removes the placeholder; it keeps the tree of this server, never the server's left.
    void failedLoadKeepsOnlyThisServersTree_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("treeKept");
        QTest::newRow("reload of the same server") << "s1" << true;
        QTest::newRow("another server") << "s2" << false;
    }
    void failedLoadKeepsOnlyThisServersTree() {
        QFETCH(QString, failing);
        QFETCH(bool, treeKept);
        open("s1", "c1");
        fixture.server.setReply("GET", "/channel/getChannelPermissions/" + failing,
                                FakeReply::ok(ChannelJson::permission({})));
        fixture.server.setReply("GET", "/channel/getChannel/" + failing, FakeReply::fail(500, QStringLiteral("出错")));
        const int loads = fixture.server.requestCount("/channel/getChannel/" + failing);
        if (failing == QLatin1String("s1"))
            page->initData();
        else
            route(failing, "c9");
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/" + failing), loads + 1);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->findChild<ChannelSkeleton *>()->isVisible());
        QCOMPARE(page->channelRow("c1") != nullptr, treeKept);
        QCOMPARE(page->channel().has_value(), treeKept);
    }

    // A banner picture shows through the header; without one the header has its own background.
    void headerOverTheBanner_data() {
        QTest::addColumn<QJsonValue>("background");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("picture") << QJsonValue("http://127.0.0.1:9/banner.png") << 0.0;
        QTest::newRow("empty") << QJsonValue("") << 1.0;
        QTest::newRow("missing") << QJsonValue() << 1.0;
    }
    void headerOverTheBanner() {
        QFETCH(QJsonValue, background);
        QFETCH(qreal, opacity);
        QJsonObject server = ChannelJson::server("s1", twoGroups());
        if (!background.isNull())
            server.insert("background", background);
        serve("s1", server, ChannelJson::permission({}));
        open();
        QCOMPARE(page->header()->state().backgroundOpacity, opacity);
    }

    // The banner is handed to the column at the size it is shown: a large picture is never held whole.
    void theBannerIsHeldAtTheSizeItIsShown() {
        fixture.server.setReply("GET", "/pictures/banner.png",
                                FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(fixture.server.origin() + "/pictures/banner.png");
        const DeliveredSizes delivered(fixture.services().images, address);
        QJsonObject server = ChannelJson::server("s1", twoGroups());
        server.insert("background", address.toString());
        serve("s1", server, ChannelJson::permission({}));
        open();
        auto *banner = page->findChild<ChannelBanner *>();
        QVERIFY(banner);
        // The wash over the banner ends half way down.
        QTRY_COMPARE(banner->grab().toImage().pixelColor(banner->width() / 2, banner->height() - 4),
                     QColor(Qt::darkGreen));
        QVERIFY(!delivered.sizes().isEmpty());
        const qreal dpr = banner->devicePixelRatioF();
        QVERIFY2(delivered.beyond(banner->size(), dpr).isEmpty(), qPrintable(delivered.beyond(banner->size(), dpr)));
    }

    // A collapse lasts until the next load, which opens every group again.
    void aReloadExpandsEveryGroupAgain() {
        open();
        QVERIFY(group(0)->isExpanded());
        // A tree built while the page is shown appears on the next pass of the event loop: click what is there.
        auto *title = page->findChild<QWidget *>("groupTitle_g1");
        QTRY_VERIFY(title->isVisible() && title->width() > 0);
        QTest::mouseClick(title, Qt::LeftButton);
        QTRY_VERIFY(!group(0)->isExpanded());
        QVERIFY(group(1)->isExpanded());
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        page->initData();
        QTRY_COMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads + 1);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(group(0)->isExpanded());
        QVERIFY(group(1)->isExpanded());
    }

    // A text channel's last message stands under its name in one line, cut to the row's width.
    void lastMessageIsCutToTheRow() {
        QJsonObject son = ChannelJson::son("c1", "g1");
        son.insert("lastMessage", QString(QStringLiteral("今晚有人一起开黑吗？")).repeated(6));
        QJsonObject group = ChannelJson::group("g1", QStringLiteral("公告"), {});
        group.insert("channelSons", QJsonArray{son});
        serve("s1", ChannelJson::server("s1", {group}), ChannelJson::permission({}));
        open();
        auto *last = page->channelRow("c1")->findChild<QLabel *>("lastMessage");
        QVERIFY(last);
        QTRY_VERIFY(last->text().endsWith(QChar(0x2026)));
        QVERIFY(last->fontMetrics().horizontalAdvance(last->text()) <= last->width());
        QVERIFY(last->width() > 150);
    }

    // A name saved in the settings shows at once wherever it is shown: the page's header and tree, the open
    // settings' title, the text channel's title and the side menu; the server is not loaded again.
    void savedNamesShowEverywhereWithoutAReload_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("server") << QStringLiteral("server");
        QTest::newRow("group") << QStringLiteral("group");
        QTest::newRow("channel") << QStringLiteral("channel");
    }
    void savedNamesShowEverywhereWithoutAReload() {
        QFETCH(QString, kind);
        const QString renamed = QStringLiteral("改过的名字");
        QJsonObject listed = ChannelJson::server("s1", twoGroups());
        listed.insert("defaultChannel", "c1");
        fixture.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{listed}));
        await(fixture.core().channels.loadChannels());
        auto *menu = new Menu(fixture.app.frame(), QStringLiteral("/channel/s1/c1"), kit->window.get());
        menu->setGeometry(0, 0, Menu::kWidth, 720);
        menu->show();
        open();
        QJsonObject detail = ChannelJson::son("c1", "g1");
        detail.insert("channelId", "s1");
        detail.insert("isExist", true);
        detail.insert("maxNum", 50);
        detail.insert("description", "");
        detail.insert("channelName", QStringLiteral("服务器s1"));
        detail.insert("defaultWelcomeChannel", "c1");
        detail.insert("inviteId", "123456");
        fixture.server.setReply("GET", "/channelSon/getChannelSon/s1/c1", FakeReply::ok(detail));
        CoreServices &core = fixture.core();
        auto *text = new TextChannelPage("s1", "c1",
                                         {core.api, core.channels, core.user, core.memberLists, core.preferences,
                                          fixture.services().images, *navigator, fixture.services().toaster},
                                         kit->window.get());
        text->resize(900, 600);
        text->show();
        QTRY_COMPARE(text->findChild<QLabel *>("channelTitle")->text(), QStringLiteral("频道c1"));
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");

        QPointer<SettingsOverlayFrame> settings;
        if (kind == QLatin1String("server")) {
            fixture.server.setReply("GET", "/channel/getChannelInfo/s1",
                                    FakeReply::ok(QJsonObject{{"name", QStringLiteral("服务器s1")},
                                                              {"isPublic", false},
                                                              {"colorPresets", QJsonArray()}}));
            fixture.server.setReply("GET", "/channelSon/getChannelSonList/s1/text", FakeReply::ok(QJsonArray()));
            fixture.server.setReply("POST", "/channel/updateChannel", FakeReply::ok());
            auto *page = new BasicSettingsPage(fixture.app.channels(), "s1", kit->window.get());
            QTRY_VERIFY(!page->isLoading());
            page->nameField()->setText(renamed);
            page->save();
            QTRY_VERIFY(!page->isSaving());
        } else if (kind == QLatin1String("group")) {
            fixture.server.setReply("POST", "/channelSonGroup/saveGroupAssistance", FakeReply::ok());
            settings = new GroupSettingsDialog(kit->window.get(), fixture.app.channels(), "g1", QStringLiteral("公告"),
                                               "s1", {});
            settings->open();
            GroupBasicSettingsPage *page = nullptr;
            QTRY_VERIFY((page = settings->findChild<GroupBasicSettingsPage *>()));
            page->nameField()->setText(renamed);
            page->save();
            QTRY_VERIFY(!page->isSaving());
        } else {
            fixture.server.setReply("GET", "/channelSon/getSonAssistance/c1", FakeReply::ok(detail));
            fixture.server.setReply("POST", "/channelSon/saveSonAssistance", FakeReply::ok());
            settings = new GroupChannelSettingsDialog(kit->window.get(), fixture.app.channels(), "s1",
                                                      QStringLiteral("频道c1"), "c1", {});
            settings->open();
            ChannelBasicSettingsPage *page = nullptr;
            QTRY_VERIFY((page = settings->findChild<ChannelBasicSettingsPage *>()) && !page->isLoading());
            page->nameField()->setText(renamed);
            page->save();
            QTRY_VERIFY(!page->isSaving());
        }

        const auto headerName = [this] { return page->header()->state().channelName; };
        const auto groupName = [this] { return page->findChild<ChannelGroupTitle *>("groupTitle_g1")->name(); };
        const auto rowName = [this] { return page->channelRow("c1")->findChild<QLabel *>("channelName")->text(); };
        MenuItem *item = menu->findChild<MenuItem *>("menuChannel_s1");
        QVERIFY(item);
        QCOMPARE(headerName(), kind == QLatin1String("server") ? renamed : QStringLiteral("服务器s1"));
        QCOMPARE(item->label(), kind == QLatin1String("server") ? renamed : QStringLiteral("服务器s1"));
        QCOMPARE(groupName(), kind == QLatin1String("group") ? renamed : QStringLiteral("公告"));
        QCOMPARE(rowName(), kind == QLatin1String("channel") ? renamed : QStringLiteral("频道c1"));
        QCOMPARE(text->findChild<QLabel *>("channelTitle")->text(),
                 kind == QLatin1String("channel") ? renamed : QStringLiteral("频道c1"));
        if (settings)
            QCOMPARE(settings->titleLabel()->text(), kind == QLatin1String("group")
                                                         ? QStringLiteral("\"%1\"分组设置").arg(renamed)
                                                         : QStringLiteral("\"%1\"频道设置").arg(renamed));
        // What the page hands on (the invitation dialog, the settings) carries the current name too.
        QCOMPARE(page->channel()->name.value_or(QString()),
                 kind == QLatin1String("server") ? renamed : QStringLiteral("服务器s1"));
        QCOMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads);
        if (settings)
            settings->close();
        delete text;
        delete menu;
        fixture.server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray()));
    }

    // Only the subchannel changing moves the selection without a reload.
    void changingChannelOnlyMovesTheSelection() {
        open();
        const int loads = fixture.server.requestCount("/channel/getChannel/s1");
        route("s1", "c3");
        QCOMPARE(page->header()->state().subChannel.value_or(QString()), QStringLiteral("c3"));
        QCoreApplication::processEvents();
        QCOMPARE(fixture.server.requestCount("/channel/getChannel/s1"), loads);
    }
};

KIVO_TEST(TestChannelPage)
#include "test_channel_page.moc"

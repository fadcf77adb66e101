#include "test_registry.h"
#include "ui/pages/channel/channel_page_fixture.h"
#include "ui/recording_navigator.h"

#include "dialogs/confirm_dialog.h"
#include "models/channel/channel_permission.h"
#include "pages/channel/channel_header.h"
#include "popups/custom_context_menu.h"

#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestChannelHeader : public QObject {
    Q_OBJECT

    SignedInFixture fixture;

private slots:
    void initTestCase() { fixture.setUp(); }
    void init() { fixture.signIn(); }
    void cleanup() {
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    // By permission (server level, or the open channel's entry for invitations) and by creator.
    void menuEntries_data() {
        QTest::addColumn<QJsonValue>("permission"); // null: not loaded
        QTest::addColumn<QString>("subChannel");    // "-": no channel open
        QTest::addColumn<QString>("userId");        // "": nobody signed in
        QTest::addColumn<QStringList>("entries");
        const QString invite = QStringLiteral("邀请其他人");
        const QString settings = QStringLiteral("服务器设置");
        const QString group = QStringLiteral("创建分组");
        const QString leave = QStringLiteral("退出服务器");
        QTest::newRow("creator without a map") << QJsonValue() << "c1"
                                               << "owner" << QStringList();
        QTest::newRow("member without a map") << QJsonValue() << "c1"
                                              << "u1" << QStringList{leave};
        QTest::newRow("nobody signed in") << QJsonValue() << "c1"
                                          << "" << QStringList{leave};
        QTest::newRow("only repeal_invite") << QJsonValue(ChannelJson::permission({"repeal_invite"})) << "c1"
                                            << "u1" << QStringList{settings, leave};
        QTest::newRow("creator with every power")
            << QJsonValue(ChannelJson::permission({"create_invite", "edit_channel"}, {{"c1", {"create_invite"}}}))
            << "c1"
            << "owner" << QStringList{invite, settings, group};
        QTest::newRow("invite: open channel lacks it")
            << QJsonValue(ChannelJson::permission({"create_invite"}, {{"c1", {}}})) << "c1"
            << "u1" << QStringList{leave};
        QTest::newRow("invite: no channel open")
            << QJsonValue(ChannelJson::permission({"create_invite"}, {{"c1", {}}})) << "-"
            << "u1" << QStringList{invite, leave};
    }
    void menuEntries() {
        QFETCH(QJsonValue, permission);
        QFETCH(QString, subChannel);
        QFETCH(QString, userId);
        QFETCH(QStringList, entries);
        std::optional<ChannelPermission> map;
        if (permission.isObject())
            map = ChannelPermission::fromJson(permission.toObject());
        const auto channel = subChannel == "-" ? std::nullopt : std::optional<QString>(subChannel);
        const auto user = userId.isEmpty() ? std::nullopt : std::optional<QString>(userId);
        QCOMPARE(ChannelHeader::menuEntries(map, channel, user, "owner"), entries);
    }

    // The arrow follows the menu: a click elsewhere closes it and turns it back; a preview opens nothing.
    void menuOpensAndLeavingNavigates() {
        KitWindow kit;
        ExtraNavigator navigator;
        CoreServices &core = fixture.core();
        auto *header = new ChannelHeader({core.api, core.channels, core.user, navigator, fixture.services().toaster},
                                         {}, {}, kit.window.get());
        header->resize(260, ChannelHeader::kHeight);
        header->show();
        ChannelHeader::State state;
        state.channelName = QStringLiteral("柯沃");
        state.channelId = "s1";
        state.createUser = "owner";
        state.isPreview = true;
        header->setState(state);
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!header->isMenuOpen());
        QVERIFY(OverlayDialog::openDialogs(kit.host).isEmpty());

        state.isPreview = false;
        header->setState(state);
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(header->isMenuOpen());
        QTRY_COMPARE(OverlayDialog::openDialogs(kit.host).size(), 1);
        auto *menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit.host).first());
        QCOMPARE(menu->position(), header->mapTo(kit.window.get(), QPoint((260 - 180) / 2, ChannelHeader::kHeight)));
        menu->dismiss();
        QTRY_VERIFY(!header->isMenuOpen());

        // Leaving: confirm, exit, reload the list, then the friends page.
        fixture.server.setReply("POST", "/channel/exitChannel/s1", FakeReply::ok());
        header->showChannelMenu();
        QTRY_COMPARE(OverlayDialog::openDialogs(kit.host).size(), 1);
        menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit.host).first());
        QWidget *leave = menu->entries().last();
        QCOMPARE(leave->accessibleName(), QStringLiteral("退出服务器"));
        QTest::mouseClick(leave, Qt::LeftButton);
        QVERIFY(!header->isMenuOpen());
        ConfirmDialog *confirm = nullptr;
        QTRY_VERIFY((confirm = kit.window->findChild<ConfirmDialog *>()) != nullptr);
        QCOMPARE(confirm->contentLabel()->text(), QStringLiteral("确定要退出\"柯沃\"吗？"));
        confirm->confirm();
        QTRY_COMPARE(navigator.paths, QStringList{QStringLiteral("/friend/friend-info/online")});
        QCOMPARE(fixture.server.requestCount("/channel/exitChannel/s1"), 1);
        QCOMPARE(fixture.server.requestCount("/channel/getChannelList"), 1);
    }
};

KIVO_TEST(TestChannelHeader)
#include "test_channel_header.moc"

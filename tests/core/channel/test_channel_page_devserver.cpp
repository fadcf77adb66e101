#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_api.h"
#include "api/channel/channel_invite_api.h"
#include "api/channel/channel_role_api.h"
#include "api/channel/channel_son_api.h"
#include "api/channel/channel_son_group_api.h"
#include "api/channel/channel_son_record_api.h"
#include "api/channel/channel_user_api.h"
#include "services/api_service.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// What a server's page reads and changes on the real development server, started from the build tree.
class TestChannelPageDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    std::unique_ptr<DevServerAccount> demo;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        const QString origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        demo = std::make_unique<DevServerAccount>(origin + "/api");
    }
    void cleanupTestCase() {
        demo.reset();
        devServer.stop();
    }

    void historyMembersAndSending() {
        ChannelSonRecordApi records(demo->api);
        const auto first = await(records.getChannelRecord(1, "30002"));
        QCOMPARE(first.list.size(), 50);
        QVERIFY(first.isNested);
        const auto second = await(records.getChannelRecord(2, "30002"));
        QVERIFY(!second.list.isEmpty() && !second.isNested);
        QVERIFY(first.list.first().createTime > second.list.first().createTime);

        await(records.sendMessage("30002", R"([{"insert":"你好\n"}])", "text"));
        const auto latest = await(records.getChannelRecord(1, "30002"));
        QCOMPARE(latest.list.first().content, QStringLiteral(R"([{"insert":"你好\n"}])"));
        QCOMPARE(latest.list.first().userId, QStringLiteral("10001"));

        const auto members = await(ChannelUserApi(demo->api).getChannelUser("20001", 1));
        QCOMPARE(members.list.size(), 50);
        QVERIFY(members.totalPages >= 2);
        const auto roles = await(ChannelRoleApi(demo->api).getChannelRoles("20001"));
        QCOMPARE(roles.size(), 6);
        QCOMPARE(roles.first().roleColorType, QStringLiteral("gradient"));
    }

    void sortDeleteAndLeave() {
        ChannelApi channels(demo->api);
        auto tree = await(channels.getChannel("20001"))->channelGroups.value();
        std::reverse(tree.begin(), tree.end());
        await(channels.updateChannelGroupSort("20001", tree));
        const auto sorted = await(channels.getChannel("20001"))->channelGroups.value();
        QCOMPARE(sorted.first().id, tree.first().id);

        const auto detail =
            await(ChannelSonApi(demo->api).getChannelSon("20001", sorted.first().channelSons.first().id));
        QVERIFY(detail.isExist);
        const auto next =
            await(ChannelSonApi(demo->api).deleteChannelSon("20001", sorted.first().channelSons.first().id));
        QVERIFY(next && !next->isEmpty());
        await(ChannelSonGroupApi(demo->api).deleteGroup("20001", sorted.last().id));
        QCOMPARE(await(channels.getChannel("20001"))->channelGroups->size(), sorted.size() - 1);

        // The owner cannot leave; a member can, and the server leaves the list.
        RecordingToasts toasts;
        QVERIFY(awaitFailure(channels.exitChannel("20001")));
        await(channels.exitChannel("20002"));
        for (const Channel &listed : await(channels.getChannelList()))
            QVERIFY(listed.id != QStringLiteral("20002"));
    }

    void previewedServerUntilJoined() {
        ChannelApi channels(demo->api);
        QCOMPARE(await(channels.getChannel("20004"))->isExist, std::optional<bool>(false));
        QVERIFY(!await(channels.getChannelPermissions("20004"))->hasAnyPower({"add_message"}, "30031"));
        const auto detail = await(ChannelSonApi(demo->api).getChannelSon("20004", "30031"));
        QVERIFY(!detail.isExist);
        await(ChannelInviteApi(demo->api).joinChannel(detail.inviteId));
        QCOMPARE(await(channels.getChannel("20004"))->isExist, std::optional<bool>(true));
        QVERIFY(await(channels.getChannelPermissions("20004"))->hasAnyPower({"add_message"}, "30031"));
        bool listed = false;
        for (const Channel &server : await(channels.getChannelList()))
            listed |= server.id == QStringLiteral("20004");
        QVERIFY(listed);
    }
};

KIVO_TEST(TestChannelPageDevServer)
#include "test_channel_page_devserver.moc"

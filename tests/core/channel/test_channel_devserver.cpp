#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_api.h"
#include "api/channel/channel_invite_api.h"
#include "api/channel/channel_son_group_api.h"
#include "services/api_service.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The channels area of the real development server, started from the build tree on a free port.
class TestChannelDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void serversGroupsRolesAndJoining() {
        RecordingToasts toasts;
        DevServerAccount demo(origin + "/api");
        ApiService &api = demo.api;
        ChannelApi channels(api);
        ChannelSonGroupApi groups(api);

        const auto servers = await(channels.getChannelList());
        QVERIFY(servers.size() >= 3);
        // The demo member owns the first server and is an administrator of the second.
        const auto owner = await(channels.getChannelPermissions(servers.at(0).id));
        QVERIFY(owner->hasAnyPower({"delete_user"}));
        const auto admin = await(channels.getChannelPermissions(servers.at(1).id));
        QVERIFY(admin->hasAnyPower({"edit_channel"}));
        QVERIFY(!admin->hasAnyPower({"delete_user", "edit_role"}));

        const auto tree = await(groups.getGroupTree(servers.at(0).id));
        QVERIFY(!tree.isEmpty());
        await(groups.createGroup(servers.at(0).id, QStringLiteral("新分组")));
        const auto grown = await(groups.getGroupTree(servers.at(0).id));
        QCOMPARE(grown.size(), tree.size() + 1);
        await(groups.createChannelSon(servers.at(0).id, grown.last().id, QStringLiteral("语音房"), "voice"));
        QCOMPARE(await(groups.getGroupTree(servers.at(0).id)).last().channelSons.at(0).type, QStringLiteral("voice"));

        ChannelInviteApi invites(api);
        const QString code = await(invites.getInviteCode(servers.at(2).id, "")).value("inviteCode").toString();
        const auto joined = await(invites.joinChannel("http://127.0.0.1/invite/" + code));
        QCOMPARE(joined.id, servers.at(2).id);
        QVERIFY(!joined.defaultChannel.isEmpty());
    }
};

KIVO_TEST(TestChannelDevServer)
#include "test_channel_devserver.moc"

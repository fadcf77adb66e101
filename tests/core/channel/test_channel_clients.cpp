#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_api.h"
#include "api/channel/channel_hot_api.h"
#include "api/channel/channel_invite_api.h"
#include "api/channel/channel_role_api.h"
#include "api/channel/channel_son_api.h"
#include "api/channel/channel_son_group_api.h"
#include "api/channel/channel_template_api.h"
#include "api/sys/sys_random_nickname_api.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestChannelClients : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void postsTheirBodies() {
        server->setReply("POST", "/*", FakeReply::ok());
        ChannelApi channels(*api);
        ChannelSonGroupApi groups(*api);
        ChannelSonApi sons(*api);
        ChannelInviteApi invites(*api);
        await(groups.createChannelSon("s1", "g1", "大厅", "voice"));
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "s1"},
                                                                           {"groupId", "g1"},
                                                                           {"name", "大厅"},
                                                                           {"description", QJsonValue::Null},
                                                                           {"type", "voice"}}));
        await(groups.createGroup("s1", "闲聊"));
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "s1"}, {"name", "闲聊"}}));
        await(
            channels.updateChannelInfo("s1", QString("新名"), std::nullopt, std::nullopt, QString("{}"), std::nullopt));
        QCOMPARE(server->requests().last().path, QStringLiteral("/channel/updateChannel"));
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "s1"},
                                                                           {"name", "新名"},
                                                                           {"icon", QJsonValue::Null},
                                                                           {"background", QJsonValue::Null},
                                                                           {"introduce", "{}"},
                                                                           {"backgroundColorId", QJsonValue::Null}}));
        await(channels.updateChannelIsPublic("s1", true));
        QCOMPARE(server->requests().last().json().toObject(), (QJsonObject{{"channelId", "s1"}, {"isPublic", true}}));
        await(sons.saveSonAssistance("c1", "大厅", std::nullopt));
        QCOMPARE(server->requests().last().json().toObject(),
                 (QJsonObject{{"channelSonId", "c1"}, {"name", "大厅"}, {"description", QJsonValue::Null}}));
        await(invites.sendInvite("s1", "c1", "sess"));
        QCOMPARE(server->requests().last().json().toObject(),
                 (QJsonObject{{"channelId", "s1"}, {"channelSonId", "c1"}, {"sessionId", "sess"}}));
        await(channels.exitChannel("s1"));
        QCOMPARE(server->requests().last().path, QStringLiteral("/channel/exitChannel/s1"));
        QCOMPARE(server->requests().last().json().toObject(), QJsonObject{});
    }

    void groupSortPostsAMovedChannelInItsNewGroup() {
        server->setReply("POST", "/channel/channelGroupSort", FakeReply::ok());
        ChannelSon moved{"c1", "g1", "大厅", "text", std::nullopt, std::nullopt};
        const QList<ChannelGroup> groups{{"g1", "s1", "一", {}}, {"g2", "s1", "二", {moved}}};
        ChannelApi channels(*api);
        await(channels.updateChannelGroupSort("s1", groups));
        const QJsonObject body = server->requests().last().json().toObject();
        QCOMPARE(body.value("channelId").toString(), QStringLiteral("s1"));
        const QJsonArray sent = body.value("channelGroups").toArray();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).toObject().value("channelSons").toArray().isEmpty());
        const QJsonObject son = sent.at(1).toObject().value("channelSons").toArray().at(0).toObject();
        QCOMPARE(son.value("id").toString(), QStringLiteral("c1"));
        QCOMPARE(son.value("groupId").toString(), QStringLiteral("g1"));
    }

    void deleteRepliesGiveTheNextChannel_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("next"); // "<none>" for nothing, "<fails>" for a failure
        QTest::newRow("no body") << FakeReply::ok() << "<none>";
        QTest::newRow("null body") << FakeReply::ok(QJsonValue::Null) << "<none>";
        QTest::newRow("empty text") << FakeReply::ok(QString("")) << "";
        QTest::newRow("an id") << FakeReply::ok(QString("c7")) << "c7";
        QTest::newRow("an object fails") << FakeReply::ok(QJsonObject{{"id", "c7"}}) << "<fails>";
    }
    void deleteRepliesGiveTheNextChannel() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, next);
        server->setReply("POST", "/channelSonGroup/deleteGroup", reply);
        server->setReply("POST", "/channelSon/deleteChannelSon", reply);
        ChannelSonGroupApi groups(*api);
        ChannelSonApi sons(*api);
        if (next == "<fails>") {
            QVERIFY(awaitFailure<JsonError>(groups.deleteGroup("s1", "g1")));
            QVERIFY(awaitFailure<JsonError>(sons.deleteChannelSon("s1", "c1")));
            return;
        }
        QCOMPARE(await(groups.deleteGroup("s1", "g1")).value_or("<none>"), next);
        QCOMPARE(await(sons.deleteChannelSon("s1", "c1")).value_or("<none>"), next);
        QCOMPARE(server->requests().last().json().toObject(),
                 (QJsonObject{{"channelId", "s1"}, {"channelSonId", "c1"}}));
    }

    void groupTreeOfAnythingButAListIsEmpty() {
        ChannelSonGroupApi groups(*api);
        server->setReply("GET", "/channelSonGroup/getGroupTree/s1", FakeReply::ok(QJsonObject{{"id", "g"}}));
        QVERIFY(await(groups.getGroupTree("s1")).isEmpty());
        server->setReply("GET", "/channelSonGroup/getGroupTree/s1", FakeReply::ok(QJsonArray{3}));
        QVERIFY(awaitFailure<JsonError>(groups.getGroupTree("s1")));
        server->setReply("GET", "/channelSonGroup/getGroupTree/s1",
                         FakeReply::ok(QJsonArray{QJsonObject{
                             {"id", "g1"}, {"channelId", "s1"}, {"name", "闲聊"}, {"channelSons", QJsonArray{}}}}));
        QCOMPARE(await(groups.getGroupTree("s1")).at(0).name, QStringLiteral("闲聊"));
    }

    void rolesAreAListOfRecords() {
        ChannelRoleApi roles(*api);
        server->setReply(
            "GET", "/channelRole/getChannelRoles/s1",
            FakeReply::ok(QJsonArray{QJsonObject{{"id", "r0"}, {"roleName", "全体成员"}, {"roleMark", "all"}},
                                     QJsonObject{{"id", "r1"}, {"roleName", "管理"}}}));
        const QList<ChannelRole> list = await(roles.getChannelRoles("s1"));
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(0).isEveryone());
        QCOMPARE(list.at(1).roleName, std::optional<QString>(QStringLiteral("管理")));
        server->setReply("GET", "/channelRole/getChannelRoles/s1", FakeReply::ok());
        QVERIFY(awaitFailure<JsonError>(roles.getChannelRoles("s1")));
    }

    void templatesAndRandomNames() {
        ChannelTemplateApi templates(*api);
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(QJsonObject{{"id", "t"}}));
        QVERIFY(await(templates.getTemplateList()).isEmpty());
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok());
        QVERIFY(await(templates.getTemplateList()).isEmpty());
        const QJsonObject son{{"id", "c"}, {"templateGroupId", "g"}, {"name", "综合"}, {"type", "text"}};
        const QJsonObject group{
            {"id", "g"}, {"templateId", "t"}, {"name", "文字"}, {"channelTemplateSons", QJsonArray{son}}};
        const QJsonObject full{
            {"id", "t"}, {"name", "基础"}, {"icon", "i"}, {"channelTemplateGroups", QJsonArray{group}}};
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(QJsonArray{full}));
        const QList<ChannelTemplate> list = await(templates.getTemplateList());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).toJson(), full);
        QJsonObject missing = full;
        missing.remove("icon");
        server->setReply("GET", "/channelTemplate/getTemplate", FakeReply::ok(QJsonArray{missing}));
        QVERIFY(awaitFailure<JsonError>(templates.getTemplateList()));

        SysRandomNicknameApi names(*api);
        server->setReply("GET", "/sysRandomNickname/getRandomNickname", FakeReply::ok(QStringLiteral("星河")));
        QCOMPARE(await(names.getRandomNickname()), QStringLiteral("星河"));
        server->setReply("GET", "/sysRandomNickname/getRandomNickname", FakeReply::ok());
        QVERIFY(awaitFailure<JsonError>(names.getRandomNickname()));
    }

    // One request for the whole list; "keyword" only when given; a colour text splits at commas.
    void hotChannels() {
        ChannelHotApi hot(*api);
        server->setReply("GET", "/channelHot/getChannelHostList", FakeReply::ok(QJsonObject{{"x", 1}}));
        QVERIFY(await(hot.getHotChannels(std::nullopt)).isEmpty());
        QVERIFY(!server->lastRequest("/channelHot/getChannelHostList")->query.hasQueryItem("keyword"));
        const QJsonObject record{{"channelId", "20001"}, {"name", "柯沃"},
                                 {"level", 3.0},         {"backgroundColor", " FF0000 , 00FF00"},
                                 {"channelUserNum", 12}, {"channelBadges", QJsonArray{}}};
        server->setReply("GET", "/channelHot/getChannelHostList", FakeReply::ok(QJsonArray{record}));
        const QList<ChannelHotChannel> list = await(hot.getHotChannels(QStringLiteral("开 黑")));
        QCOMPARE(
            server->lastRequest("/channelHot/getChannelHostList")->query.queryItemValue("keyword", QUrl::FullyDecoded),
            QStringLiteral("开 黑"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).level, std::optional<qint64>(3));
        QCOMPARE(list.at(0).backgroundColor, std::optional<QStringList>(QStringList{"FF0000", "00FF00"}));
        QVERIFY(!list.at(0).defaultChannel);
        QCOMPARE(list.at(0).toJson().keys().size(), 14);
        server->setReply("GET", "/channelHot/getChannelHostList",
                         FakeReply::ok(QJsonArray{QJsonObject{{"channelId", "1"}}}));
        QVERIFY(awaitFailure<JsonError>(hot.getHotChannels(std::nullopt)));
    }

    void readsTheirRecords() {
        server->setReply("GET", "/channel/getChannel/s1", FakeReply::ok());
        server->setReply("GET", "/channelSon/getChannelSonList/s1/text", FakeReply::ok());
        server->setReply("GET", "/channelSon/getChannelSon/s1/c1",
                         FakeReply::ok(QJsonObject{{"id", "c1"},
                                                   {"channelId", "s1"},
                                                   {"groupId", "g"},
                                                   {"name", "大厅"},
                                                   {"type", "text"},
                                                   {"maxNum", 0},
                                                   {"channelName", "柯沃"},
                                                   {"defaultWelcomeChannel", "c1"},
                                                   {"isExist", true},
                                                   {"inviteId", "1"}}));
        ChannelApi channels(*api);
        ChannelSonApi sons(*api);
        QVERIFY(!await(channels.getChannel("s1")));
        QVERIFY(await(sons.getChannelSonList("s1")).isEmpty());
        QCOMPARE(await(sons.getChannelSon("s1", "c1")).name, QStringLiteral("大厅"));
    }

    void inviteListQuery_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("query");
        QTest::newRow("no keyword") << ""
                                    << "channelId=s%201&status=all&currentPage=2&pageSize=20";
        QTest::newRow("keyword with & and =")
            << "a&b=c"
            << "channelId=s%201&status=all&keyword=a%26b%3Dc&currentPage=2&pageSize=20";
    }
    void inviteListQuery() {
        QFETCH(QString, keyword);
        QFETCH(QString, query);
        server->setReply("GET", "/channelInvite/getInviteList", FakeReply::ok(QJsonObject{{"list", QJsonArray{}}}));
        ChannelInviteApi invites(*api);
        QVERIFY(await(invites.getInviteList("s 1", 2, keyword, "all")).list.isEmpty());
        const auto sent = server->requests().last().query;
        QCOMPARE(sent.query(QUrl::FullyEncoded), query);
        QCOMPARE(sent.queryItemValue("keyword", QUrl::FullyDecoded), keyword);
    }

    // What the member types to join travels as one path segment; a link as its code.
    void joinPathIsOneSegment_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("code") << "AbC123"
                              << "/channelInvite/joinChannel/AbC123";
        QTest::newRow("public number") << "10086"
                                       << "/channelInvite/joinChannel/10086";
        QTest::newRow("slash") << "../../user/delete"
                               << "/channelInvite/joinChannel/..%2F..%2Fuser%2Fdelete";
        QTest::newRow("percent") << "%2e%2e"
                                 << "/channelInvite/joinChannel/%252e%252e";
        QTest::newRow("blanks and query") << "a b?c#d"
                                          << "/channelInvite/joinChannel/a%20b%3Fc%23d";
        QTest::newRow("link") << "https://kivo.example/invite/AbC123"
                              << "/channelInvite/joinChannel/AbC123";
        QTest::newRow("link with query") << "http://kivo.example/invite/Ab%2FC?x=1"
                                         << "/channelInvite/joinChannel/Ab%2FC";
        QTest::newRow("link without scheme") << "kivo.example/invite/AbC123"
                                             << "/channelInvite/joinChannel/AbC123";
        QTest::newRow("link without scheme, with port") << "kivo.example:8080/invite/AbC123"
                                                        << "/channelInvite/joinChannel/AbC123";
        QTest::newRow("link without a code stays whole")
            << "https://kivo.example/about"
            << "/channelInvite/joinChannel/https%3A%2F%2Fkivo.example%2Fabout";
    }
    void joinPathIsOneSegment() {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QCOMPARE(ChannelInviteApi(*api).joinPath(typed), path);
    }

    void joinSendsTheCodeAndRefusesDotSegments() {
        server->setHandler("POST", "/channelInvite/joinChannel/*", [](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{
                {"id", "s1"}, {"channelSonId", "c2"}, {"defaultChannel", "c1"}, {"name", "柯沃"}, {"isJoin", true}});
        });
        ChannelInviteApi invites(*api);
        const auto joined = await(invites.joinChannel("%41/.."));
        QCOMPARE(joined.defaultChannel, QStringLiteral("c1"));
        // The fake server decodes once: the server sees the text as typed, not "A" or a shorter path.
        QCOMPARE(server->requests().last().path, QStringLiteral("/channelInvite/joinChannel/%41/.."));
        QCOMPARE(server->requests().last().body, QByteArray("{}"));

        for (const QString &dots :
             {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("https://k.example/invite/..")}) {
            QCOMPARE(awaitFailure<ApiException>(invites.joinChannel(dots)).value_or(""), QStringLiteral("邀请码无效"));
        }
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(toasts->texts(ToastType::error).size(), 3);
    }

    void inviteCodeForAServerWithoutChannelEndsInASlash() {
        server->setReply("GET", "/channelInvite/getInviteCode/*", FakeReply::ok(QJsonObject{{"inviteCode", "AB"}}));
        ChannelInviteApi invites(*api);
        QCOMPARE(await(invites.getInviteCode("s1", "")).value("inviteCode").toString(), QStringLiteral("AB"));
        QCOMPARE(server->requests().last().path, QStringLiteral("/channelInvite/getInviteCode/s1/"));
    }
};

KIVO_TEST(TestChannelClients)
#include "test_channel_clients.moc"

#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/channel/channel_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

class TestChannelProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<ChannelProvider> provider;
    bool signedIn = true;

    static QJsonObject server1(const QString &id) {
        return {{"id", id}, {"name", "服务器" + id}, {"defaultChannel", "c" + id}};
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        toasts = std::make_unique<RecordingToasts>();
        provider = std::make_unique<ChannelProvider>(*api, [this]() -> QCoro::Task<bool> { co_return signedIn; });
        signedIn = true;
        provider->setApiFactory([this] { return ChannelApi(*api); });
    }
    void cleanup() {
        provider.reset();
        toasts.reset();
        api.reset();
        server.reset();
    }

    void signedOutGivesAnEmptyListWithoutLoading() {
        signedIn = false;
        QSignalSpy changed(provider.get(), &ChannelProvider::changed);
        bool sawLoading = false;
        QObject alive; // the connection ends before what it captures
        connect(provider.get(), &ChannelProvider::changed, &alive, [&] { sawLoading |= provider->isLoading(); });
        await(provider->loadChannels());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!sawLoading);
        QVERIFY(provider->channels().isEmpty());
        QCOMPARE(server->requestCount("/channel/getChannelList"), 0);
    }

    void loadsTheListInReplyOrder() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("2"), server1("1")}));
        QSignalSpy changed(provider.get(), &ChannelProvider::changed);
        await(provider->loadChannels());
        QCOMPARE(changed.count(), 2); // loading, loaded
        QCOMPARE(provider->channels().size(), 2);
        QCOMPARE(provider->channels().at(0).id, QStringLiteral("2"));
        QCOMPARE(provider->channelById("1")->defaultChannel.value_or(""), QStringLiteral("c1"));
        QVERIFY(!provider->isLoading());
    }

    void emptyBodyGivesAnEmptyList() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok());
        await(provider->loadChannels());
        QVERIFY(provider->channels().isEmpty());
    }

    // Answers the n-th list request (from 1) with the n-th list, each after a delay.
    void scriptLists(const QList<QJsonArray> &lists, int delayMs = 100) {
        auto served = std::make_shared<int>(0);
        server->setHandler("GET", "/channel/getChannelList", [lists, delayMs, served](const RecordedRequest &) {
            const QJsonArray list = lists.value(qMin(*served, static_cast<int>(lists.size()) - 1));
            ++*served;
            return FakeReply::ok(list).withDelay(delayMs);
        });
    }

    void asksDuringALoadShareOneMoreLoadAfterIt() {
        scriptLists({QJsonArray{server1("1")}, QJsonArray{server1("1"), server1("2")}});
        QSignalSpy listChanged(provider.get(), &ChannelProvider::channelsChanged);
        auto first = provider->loadChannels();
        QVERIFY(provider->isLoading());
        QTRY_COMPARE(server->requestCount("/channel/getChannelList"), 1);
        // The list may have changed after the running request was answered: neither ask is dropped,
        // and both are served by the same next request.
        auto second = provider->loadChannels();
        auto third = provider->loadChannels();
        await(std::move(second));
        QCOMPARE(provider->channels().size(), 2);
        await(std::move(third));
        await(std::move(first));
        QCOMPARE(server->requestCount("/channel/getChannelList"), 2);
        QCOMPARE(listChanged.count(), 2);
        QVERIFY(!provider->isLoading());

        // Once idle, an ask loads again at once.
        await(provider->loadChannels());
        QCOMPARE(server->requestCount("/channel/getChannelList"), 3);
        QCOMPARE(listChanged.count(), 2); // the same list again changes nothing
    }

    void aWaiterGetsTheFailureOfItsOwnLoad() {
        auto served = std::make_shared<int>(0);
        server->setHandler("GET", "/channel/getChannelList", [served](const RecordedRequest &) {
            return ++*served == 1 ? FakeReply::ok(QJsonArray{server1("1")}).withDelay(100)
                                  : FakeReply::fail(500, "服务器繁忙");
        });
        auto first = provider->loadChannels();
        auto second = provider->loadChannels();
        // Each caller hears about the run that served it.
        QCOMPARE(awaitFailure<ApiException>(std::move(second)).value_or(""), QStringLiteral("服务器繁忙"));
        await(std::move(first));
        QCOMPARE(provider->channels().size(), 1);
        QVERIFY(!provider->isLoading());
    }

    void finerSignalsSayWhatChanged() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("1")}));
        server->setReply("GET", "/channel/getChannelPermissions/1",
                         FakeReply::ok(QJsonObject{{"channelPowers", QJsonObject{{"edit_role", true}}},
                                                   {"channelSonPowers", QJsonObject{}}}));
        QSignalSpy listChanged(provider.get(), &ChannelProvider::channelsChanged);
        QSignalSpy permissionChanged(provider.get(), &ChannelProvider::permissionChanged);
        QSignalSpy loading(provider.get(), &ChannelProvider::loadingChanged);
        await(provider->loadChannels());
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(permissionChanged.count(), 0);
        QCOMPARE(loading.count(), 2);
        QCOMPARE(loading.at(0).at(0).toBool(), true);
        QCOMPARE(loading.at(1).at(0).toBool(), false);

        await(provider->loadChannelPermission("1"));
        QCOMPARE(permissionChanged.count(), 1);
        QCOMPARE(listChanged.count(), 1);

        QJsonObject renamed = server1("1");
        renamed.insert("name", "新名字");
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{renamed}));
        await(provider->loadChannels());
        QCOMPARE(listChanged.count(), 2);
        QCOMPARE(provider->channels().at(0).name.value_or(""), QStringLiteral("新名字"));
    }

    void failedLoadKeepsTheListAndRethrows() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("1")}));
        await(provider->loadChannels());
        server->setReply("GET", "/channel/getChannelList", FakeReply::fail(500, "服务器繁忙"));
        const auto error = awaitFailure<ApiException>(provider->loadChannels());
        QCOMPARE(error.value_or(""), QStringLiteral("服务器繁忙"));
        QCOMPARE(provider->channels().size(), 1);
        QVERIFY(!provider->isLoading());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"服务器繁忙"});
    }

    static QJsonObject powers(bool editRole) {
        return {{"channelPowers", QJsonObject{{"edit_role", editRole}}}, {"channelSonPowers", QJsonObject{}}};
    }

    // Another server's map never stays in force: it is dropped as soon as a new server is asked for.
    void permissionOfAnotherServerIsDroppedAtOnce() {
        server->setReply("GET", "/channel/getChannelPermissions/A", FakeReply::ok(powers(true)));
        server->setReply("GET", "/channel/getChannelPermissions/B", FakeReply::fail(500, "无权限"));
        await(provider->loadChannelPermission("A"));
        QVERIFY(provider->permission()->hasAnyPower({"edit_role"}));
        QSignalSpy permissionChanged(provider.get(), &ChannelProvider::permissionChanged);
        auto loadingB = provider->loadChannelPermission("B");
        QVERIFY(!provider->permission());
        QCOMPARE(provider->permissionChannelId(), QStringLiteral("B"));
        QCOMPARE(permissionChanged.count(), 1);
        QVERIFY(awaitFailure<ApiException>(std::move(loadingB)));
        QVERIFY(!provider->permission());

        // A failed reload of the same server keeps its map.
        await(provider->loadChannelPermission("A"));
        server->setReply("GET", "/channel/getChannelPermissions/A", FakeReply::fail(500, "服务器繁忙"));
        QVERIFY(awaitFailure<ApiException>(provider->loadChannelPermission("A")));
        QVERIFY(provider->permission()->hasAnyPower({"edit_role"}));
    }

    void signingOutEmptiesTheListAndTheMap() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("1")}));
        server->setReply("GET", "/channel/getChannelPermissions/1", FakeReply::ok(powers(true)));
        await(provider->loadChannels());
        await(provider->loadChannelPermission("1"));
        QSignalSpy listChanged(provider.get(), &ChannelProvider::channelsChanged);
        QSignalSpy permissionChanged(provider.get(), &ChannelProvider::permissionChanged);
        provider->clear();
        QVERIFY(provider->channels().isEmpty());
        QVERIFY(!provider->permission());
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(permissionChanged.count(), 1);

        // Replies of loads that were running when the member signed out are the previous member's.
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("1")}).withDelay(200));
        server->setReply("GET", "/channel/getChannelPermissions/1", FakeReply::ok(powers(true)).withDelay(200));
        auto list = provider->loadChannels();
        auto permission = provider->loadChannelPermission("1");
        QTRY_COMPARE(server->requestCount("/channel/getChannelList"), 2);
        provider->clear();
        QVERIFY(!provider->isLoading());
        await(std::move(list));
        await(std::move(permission));
        QVERIFY(provider->channels().isEmpty());
        QVERIFY(!provider->permission());
        QVERIFY(!provider->isLoading());
    }

    void permissionOfAnEarlierServerArrivingLateIsDropped() {
        server->setReply("GET", "/channel/getChannelPermissions/A",
                         FakeReply::ok(QJsonObject{{"channelPowers", QJsonObject{{"edit_role", true}}},
                                                   {"channelSonPowers", QJsonObject{}}})
                             .withDelay(500));
        server->setReply("GET", "/channel/getChannelPermissions/B",
                         FakeReply::ok(QJsonObject{{"channelPowers", QJsonObject{{"edit_role", false}}},
                                                   {"channelSonPowers", QJsonObject{}}}));
        auto first = provider->loadChannelPermission("A");
        await(provider->loadChannelPermission("B"));
        QVERIFY(provider->permission());
        QVERIFY(!provider->permission()->hasAnyPower({"edit_role"}));
        await(std::move(first));
        QVERIFY(!provider->permission()->hasAnyPower({"edit_role"}));
    }

    void serverIdIsOnePathSegment() {
        server->setReply("GET", "/channel/getChannelPermissions/*", FakeReply::ok());
        await(provider->loadChannelPermission("a/b?c"));
        // The fake server decodes the path; a "?" left raw would have started a query.
        QCOMPARE(server->requests().last().path, QStringLiteral("/channel/getChannelPermissions/a/b?c"));
        QVERIFY(server->requests().last().query.isEmpty());
        QVERIFY(!provider->permission());
    }
};

KIVO_TEST(TestChannelProvider)
#include "test_channel_provider.moc"

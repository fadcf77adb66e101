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
#include <QtTest>

using namespace kivo;
using namespace kivo::test;

class TestChannelProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<ChannelProvider> provider;
    bool signedIn = true;

    static QJsonObject server1(const QString &id) { return {{"id", id}, {"name", "服务器" + id}, {"defaultChannel", "c" + id}}; }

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
        connect(provider.get(), &ChannelProvider::changed, this, [&] { sawLoading |= provider->isLoading(); });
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

    void secondLoadWhileOneRunsReturnsAtOnce() {
        server->setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray{server1("1")}).withDelay(100));
        QSignalSpy changed(provider.get(), &ChannelProvider::changed);
        auto first = provider->loadChannels();
        QVERIFY(provider->isLoading());
        await(provider->loadChannels()); // returns at once
        QVERIFY(provider->isLoading());
        await(std::move(first));
        QCOMPARE(server->requestCount("/channel/getChannelList"), 1);
        QCOMPARE(changed.count(), 2);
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

    void permissionKeepsThePreviousMapOnFailure() {
        server->setReply("GET", "/channel/getChannelPermissions/A",
                         FakeReply::ok(QJsonObject{{"channelPowers", QJsonObject{{"edit_role", true}}},
                                                   {"channelSonPowers", QJsonObject{}}}));
        server->setReply("GET", "/channel/getChannelPermissions/B", FakeReply::fail(500, "无权限"));
        await(provider->loadChannelPermission("A"));
        QVERIFY(provider->permission()->hasAnyPower({"edit_role"}));
        QVERIFY(awaitFailure<ApiException>(provider->loadChannelPermission("B")));
        QVERIFY(provider->permission()->hasAnyPower({"edit_role"}));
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

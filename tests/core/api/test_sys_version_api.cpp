#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/sys/sys_version_api.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestSysVersionApi : public QObject, ApiTestBed {
    Q_OBJECT

    FakeSession session;

private slots:
    void init() {
        QVERIFY(startApi());
        session = FakeSession{};
        session.storedToken = QStringLiteral("secret-token");
        api->setSession(&session);
    }
    void cleanup() { stopApi(); }

    void checkSendsThePlainVersionQuery() {
        server->setReply("GET", "/sysVersion/checkUpdate", FakeReply::ok(QJsonObject{{"isUpdate", false}}));
        SysVersionApi versions(*api);
        await(versions.checkUpdate(QStringLiteral("1.0.0")));
        const auto request = server->lastRequest("/sysVersion/checkUpdate");
        QVERIFY(request);
        QCOMPARE(request->query.queryItemValue("appVersion"), QStringLiteral("1.0.0"));
        // Neither the session token nor the JSON header of the REST client.
        QVERIFY(request->header("authorization").isEmpty());
        QVERIFY(request->header("content-type").isEmpty());
    }

    void checkReadsThePayload_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("isUpdate");
        QTest::addColumn<QString>("targetVersion");
        QTest::addColumn<QString>("content");

        QTest::newRow("update") << FakeReply::ok(QJsonObject{
                                       {"isUpdate", true}, {"targetVersion", "2.0.1"}, {"content", "<p>新</p>"}})
                                << true << "2.0.1"
                                << "<p>新</p>";
        QTest::newRow("isUpdate missing")
            << FakeReply::ok(QJsonObject{{"targetVersion", "2.0.1"}}) << false << "2.0.1" << QString();
        QTest::newRow("body missing: the envelope is the payload")
            << FakeReply::json(
                   QJsonObject{{"status", 200}, {"message", "ok"}, {"isUpdate", true}, {"targetVersion", "3.0"}})
            << true << "3.0" << QString();
        QTest::newRow("body null") << FakeReply::json(
                                          QJsonObject{{"status", 200}, {"message", ""}, {"body", QJsonValue::Null}})
                                   << false << QString() << QString();
        QTest::newRow("body not an object") << FakeReply::ok(QJsonArray{1, 2}) << false << QString() << QString();
        QTest::newRow("body true") << FakeReply::ok(true) << false << QString() << QString();
    }
    void checkReadsThePayload() {
        QFETCH(FakeReply, reply);
        QFETCH(bool, isUpdate);
        QFETCH(QString, targetVersion);
        QFETCH(QString, content);
        server->setReply("GET", "/sysVersion/checkUpdate", reply);
        SysVersionApi versions(*api);
        const auto result = await(versions.checkUpdate(QStringLiteral("1.0.0")));
        QCOMPARE(result.isUpdate, isUpdate);
        QCOMPARE(result.targetVersion.value_or(QString()), targetVersion);
        QCOMPARE(result.content.value_or(QString()), content);
    }

    void checkFailures_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("HTTP 503") << FakeReply::ok(QJsonObject{{"isUpdate", true}}).withHttpStatus(503)
                                  << QStringLiteral("网络请求失败，状态码: 503");
        QTest::newRow("envelope status") << FakeReply::fail(500, QStringLiteral("服务繁忙"))
                                         << QStringLiteral("服务繁忙");
        QTest::newRow("status not an integer") << FakeReply::json(QJsonObject{{"status", "200"}, {"message", ""}})
                                               << QStringLiteral("响应格式错误: status 不是整数");
        QTest::newRow("not JSON") << FakeReply::raw("<html>", 200) << QString();
        QTest::newRow("isUpdate of the wrong kind") << FakeReply::ok(QJsonObject{{"isUpdate", "yes"}}) << QString();
    }
    void checkFailures() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        server->setReply("GET", "/sysVersion/checkUpdate", reply);
        SysVersionApi versions(*api);
        const auto failure = awaitFailure(versions.checkUpdate(QStringLiteral("1.0.0")));
        QVERIFY(failure);
        if (!error.isEmpty())
            QCOMPARE(*failure, error);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void checkGivesUpOnASilentServer() {
        server->setReply("GET", "/sysVersion/checkUpdate", FakeReply::silence());
        SysVersionApi versions(*api);
        versions.setCheckTimeoutMs(200);
        const auto failure = awaitFailure<NetworkError>(versions.checkUpdate(QStringLiteral("1.0.0")));
        QCOMPARE(failure.value_or(QString()), QStringLiteral("网络请求超时"));
    }

    void versionRecordsReadEveryElement() {
        server->setReply("GET", "/sysVersion/getVersionRecord",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "1"},
                                                              {"appVersion", "1.0.0"},
                                                              {"content", "<p>a</p>"},
                                                              {"createTime", "2026-03-01T10:00:00"}}}));
        SysVersionApi versions(*api);
        const auto records = await(versions.getVersionRecord());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].appVersion, QStringLiteral("1.0.0"));
        QCOMPARE(records[0].createTime, QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        QCOMPARE(server->lastRequest("/sysVersion/getVersionRecord")->header("authorization"),
                 QByteArray("Bearer secret-token"));
    }

    void versionRecordsOtherRepliesGiveNothing_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("object") << FakeReply::ok(QJsonObject{{"list", QJsonArray{}}});
        QTest::newRow("no body") << FakeReply::ok();
        QTest::newRow("text") << FakeReply::ok(QStringLiteral("none"));
    }
    void versionRecordsOtherRepliesGiveNothing() {
        QFETCH(FakeReply, reply);
        server->setReply("GET", "/sysVersion/getVersionRecord", reply);
        SysVersionApi versions(*api);
        QVERIFY(await(versions.getVersionRecord()).isEmpty());
    }

    void versionRecordsFailAsTheRestClientFails() {
        server->setReply("GET", "/sysVersion/getVersionRecord", FakeReply::fail(500, QStringLiteral("出错了")));
        SysVersionApi versions(*api);
        QCOMPARE(awaitFailure<ApiException>(versions.getVersionRecord()).value_or(QString()), QStringLiteral("出错了"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("出错了")});
    }

    void versionRecordRoundTripsAndRequiresItsKeys_data() {
        QTest::addColumn<QString>("missing");
        QTest::newRow("complete") << QString();
        QTest::newRow("id") << "id";
        QTest::newRow("appVersion") << "appVersion";
        QTest::newRow("content") << "content";
        QTest::newRow("createTime") << "createTime";
    }
    void versionRecordRoundTripsAndRequiresItsKeys() {
        QFETCH(QString, missing);
        QJsonObject json{
            {"id", "7"}, {"appVersion", "2.0.1"}, {"content", "<b>x</b>"}, {"createTime", "2026-03-01T10:00:00.000"}};
        if (missing.isEmpty()) {
            QCOMPARE(VersionRecord::fromJson(json).toJson(), json);
            return;
        }
        json.remove(missing);
        QVERIFY_THROWS_EXCEPTION(JsonError, VersionRecord::fromJson(json));
    }
};

KIVO_TEST(TestSysVersionApi)
#include "test_sys_version_api.moc"

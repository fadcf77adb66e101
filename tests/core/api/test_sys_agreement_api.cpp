#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/sys/sys_agreement_api.h"
#include "services/api_exception.h"

#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestSysAgreementApi : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void readsTheReplyBody_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("agreement") << FakeReply::ok(QJsonObject{{"title", "协议"}, {"content", "<p>正文</p>"}})
                                   << "协议"
                                   << "<p>正文</p>";
        QTest::newRow("null keys") << FakeReply::ok(QJsonObject{{"title", QJsonValue::Null}}) << ""
                                   << "";
        QTest::newRow("false") << FakeReply::ok(false) << ""
                               << "";
    }
    void readsTheReplyBody() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, title);
        QFETCH(QString, content);
        server->setReply("GET", "/sysAgreement/getAgreement/cloudserver_agreement", reply);
        SysAgreementApi agreements(*api);
        const auto agreement = await(agreements.getAgreement(QStringLiteral("cloudserver_agreement")));
        QCOMPARE(agreement.title, title);
        QCOMPARE(agreement.content, content);
        QVERIFY(server->lastRequest("/sysAgreement/getAgreement/cloudserver_agreement")->query.isEmpty());
    }

    void aReplyWithoutBodyIsATypeError_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no body") << FakeReply::ok();
        QTest::newRow("text") << FakeReply::ok(QStringLiteral("x"));
    }
    void aReplyWithoutBodyIsATypeError() {
        QFETCH(FakeReply, reply);
        server->setReply("GET", "/sysAgreement/getAgreement/k", reply);
        SysAgreementApi agreements(*api);
        QVERIFY(awaitFailure<JsonError>(agreements.getAgreement(QStringLiteral("k"))));
    }

    void theKeyStaysOnePathSegment() {
        server->setReply("GET", "/sysAgreement/getAgreement/*", FakeReply::ok(false));
        SysAgreementApi agreements(*api);
        await(agreements.getAgreement(QStringLiteral("../user/info?x=1")));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests[0].query.isEmpty());
        QCOMPARE(requests[0].path, QStringLiteral("/sysAgreement/getAgreement/../user/info?x=1"));
    }

    void aFailedRequestToastsAndFails() {
        server->setReply("GET", "/sysAgreement/getAgreement/k", FakeReply::fail(500, QStringLiteral("不存在")));
        SysAgreementApi agreements(*api);
        QCOMPARE(awaitFailure(agreements.getAgreement(QStringLiteral("k"))).value_or(QString()),
                 QStringLiteral("不存在"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("不存在")});
    }

    void agreementJsonWritesBothKeys() {
        const QJsonObject json{{"title", "t"}, {"content", "c"}};
        QCOMPARE(Agreement::fromJson(json).toJson(), json);
        QCOMPARE(Agreement{}.toJson(), (QJsonObject{{"title", ""}, {"content", ""}}));
    }
};

KIVO_TEST(TestSysAgreementApi)
#include "test_sys_agreement_api.moc"

#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/user/sms_api.h"
#include "services/api_exception.h"

#include <QJsonObject>
#include <QTest>
#include <functional>

using namespace kivo;
using namespace kivo::test;

using SmsCall = std::function<QCoro::Task<void>(SmsApi *)>;
Q_DECLARE_METATYPE(SmsCall)

class TestSmsApi : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<SmsApi> sms;

private slots:
    void init() {
        QVERIFY(startApi());
        sms = std::make_unique<SmsApi>(*api);
    }
    void cleanup() {
        sms.reset();
        stopApi();
    }

    void eachRequestCarriesTheCaptchaToken_data() {
        QTest::addColumn<SmsCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("login") << SmsCall([](SmsApi *a) { return a->sendLoginSms("13800138000", "cap"); })
                               << "/sms/sendLoginSms" << QJsonObject{{"phone", "13800138000"}, {"token", "cap"}};
        QTest::newRow("password") << SmsCall([](SmsApi *a) { return a->sendPasswordSms("cap"); })
                                  << "/sms/sendPasswordSms" << QJsonObject{{"token", "cap"}};
        QTest::newRow("balance") << SmsCall([](SmsApi *a) { return a->sendBalanceSms("cap"); }) << "/sms/sendBalanceSms"
                                 << QJsonObject{{"token", "cap"}};
    }
    void eachRequestCarriesTheCaptchaToken() {
        QFETCH(SmsCall, call);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        server->setReply("POST", path, FakeReply::ok());
        await(call(sms.get()));
        const auto request = server->lastRequest(path);
        QVERIFY(request);
        QCOMPARE(request->method, QStringLiteral("POST"));
        QCOMPARE(request->json().toObject(), body);
    }

    void refusedRequestFailsAfterTheToast() {
        server->setReply("POST", "/sms/sendLoginSms", FakeReply::fail(500, "请先完成安全验证"));
        QCOMPARE(awaitFailure<ApiException>(sms->sendLoginSms("1", "bad")), QStringLiteral("请先完成安全验证"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"请先完成安全验证"});
    }
};

KIVO_TEST(TestSmsApi)
#include "test_sms_api.moc"

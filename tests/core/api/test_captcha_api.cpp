#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/captcha/captcha_api.h"
#include "models/captcha/block_puzzle.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestCaptchaApi : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<CaptchaApi> captcha;

private slots:
    void init() {
        QVERIFY(startApi());
        captcha = std::make_unique<CaptchaApi>(*api);
    }
    void cleanup() {
        captcha.reset();
        stopApi();
    }

    void getAsksForABlockPuzzle() {
        const QJsonObject puzzle{
            {"originalImageBase64", "AAA"}, {"jigsawImageBase64", "BBB"}, {"token", "t1"}, {"secretKey", "ignored"}};
        server->setReply("GET", "/captcha/get", FakeReply::ok(puzzle));
        const auto reply = await(captcha->getBlockPuzzleCaptcha());
        QVERIFY(reply);
        QCOMPARE(*reply, puzzle);
        const auto request = server->lastRequest("/captcha/get");
        QCOMPARE(request->query.toString(), QStringLiteral("captchaType=blockPuzzle"));
    }

    void replyWithoutAMapIsAbsent_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no body") << FakeReply::ok();
        QTest::newRow("text") << FakeReply::ok("puzzle");
        QTest::newRow("false") << FakeReply::ok(false);
    }
    void replyWithoutAMapIsAbsent() {
        QFETCH(FakeReply, reply);
        server->setReply("GET", "/captcha/get", reply);
        server->setReply("POST", "/captcha/check", reply);
        QVERIFY(!await(captcha->getBlockPuzzleCaptcha()));
        QVERIFY(!await(captcha->checkBlockPuzzleCaptcha(BlockPuzzlePoint{12.5}.toJson(), "t")));
    }

    void refusedGetFailsWithTheServersMessage() {
        server->setReply("GET", "/captcha/get", FakeReply::fail(500, "验证码服务繁忙"));
        QCOMPARE(awaitFailure<ApiException>(captcha->getBlockPuzzleCaptcha()), QStringLiteral("验证码服务繁忙"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"验证码服务繁忙"});
    }

    void checkSendsThePointAsPlainJsonText() {
        server->setReply("POST", "/captcha/check", FakeReply::ok(QJsonObject{{"result", true}}));
        const auto reply = await(captcha->checkBlockPuzzleCaptcha(BlockPuzzlePoint{123.25}.toJson(), "tok"));
        QVERIFY(CaptchaApi::isPassed(reply));
        const auto body = server->lastRequest("/captcha/check")->json().toObject();
        QCOMPARE(body.keys(), (QStringList{"captchaType", "pointJson", "token"}));
        QCOMPARE(body.value("token").toString(), QStringLiteral("tok"));
        QCOMPARE(body.value("captchaType").toString(), QStringLiteral("blockPuzzle"));
        const auto point = QJsonDocument::fromJson(body.value("pointJson").toString().toUtf8()).object();
        QCOMPARE(point.value("x").toDouble(), 123.25);
        QCOMPARE(point.value("y").toInt(), 5);
        QVERIFY(body.value("pointJson").toString().contains("\"y\":5"));
    }

    void onlyTheBooleanTruePasses_data() {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("passed");
        QTest::newRow("true") << QJsonObject{{"result", true}} << true;
        QTest::newRow("false") << QJsonObject{{"result", false}} << false;
        QTest::newRow("text true") << QJsonObject{{"result", "true"}} << false;
        QTest::newRow("number 1") << QJsonObject{{"result", 1}} << false;
        QTest::newRow("no result") << QJsonObject{{"repCode", "0000"}} << false;
    }
    void onlyTheBooleanTruePasses() {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, passed);
        QCOMPARE(CaptchaApi::isPassed(reply), passed);
    }

    void puzzleRecordReadsMissingKeysAsEmpty() {
        const auto puzzle = BlockPuzzle::fromJson(QJsonObject{{"token", "t"}});
        QCOMPARE(puzzle.token, QStringLiteral("t"));
        QVERIFY(puzzle.originalImageBase64.isEmpty());
        QVERIFY(puzzle.jigsawImageBase64.isEmpty());
        QCOMPARE(BlockPuzzle::fromJson(puzzle.toJson()).token, QStringLiteral("t"));
    }
};

KIVO_TEST(TestCaptchaApi)
#include "test_captcha_api.moc"

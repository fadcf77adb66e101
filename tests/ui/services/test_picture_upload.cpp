#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/file/file_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/picture_upload.h"
#include "ui/front_toaster.h"

#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

Q_DECLARE_METATYPE(std::optional<QJsonValue>)

// A picture upload as the screens run it: FileApi sends it, the member is shown why it failed.
class TestPictureUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    PictureUpload upload;
    std::unique_ptr<RecordingToasts> toasts;
    kivo::test::FrontToaster frontToaster; // the screen's toasts, collected by `toasts`
    FakeSession session;

    const QJsonObject saved{{"savePath", "/upload/1.jpg"}, {"previewPath", "http://127.0.0.1/preview/1.jpg"}};

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        session = FakeSession{};
        session.storedToken = QStringLiteral("tok");
        api->setSession(&session);
        upload = serverPictureUpload(*api, frontToaster);
        toasts = std::make_unique<RecordingToasts>();
        server->setReply("POST", "/file/upload", FakeReply::ok(saved));
    }
    void cleanup() {
        toasts.reset();
        upload = {};
        api.reset();
        server.reset();
    }

    void sizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("exactly 5 MiB") << qint64(5242880) << true;
        QTest::newRow("one byte more") << qint64(5242881) << false;
    }
    void sizeLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        const QByteArray picture(size, '\x7f');
        const auto result = await(upload(picture));
        QCOMPARE(server->requestCount("/file/upload"), sent ? 1 : 0);
        if (sent) {
            QCOMPARE(result, std::optional<QJsonValue>(saved));
            const auto request = server->lastRequest("/file/upload");
            QCOMPARE(request->header("authorization"), QByteArray("Bearer tok"));
            QVERIFY(request->header("content-type").startsWith("multipart/form-data; boundary="));
            QVERIFY(request->body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"image.jpg\""));
            QVERIFY(request->body.contains("Content-Type: application/octet-stream"));
            QVERIFY(request->body.contains(picture));
            QVERIFY(toasts->toasts.isEmpty());
        } else {
            QVERIFY(!result);
            QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("文件大小超过限制(5MB)")});
        }
    }

    void successGivesTheReplyBody_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("a single path") << FakeReply::ok(QStringLiteral("a/b.png"))
                                       << QJsonValue(QStringLiteral("a/b.png"));
        QTest::newRow("no body") << FakeReply::ok() << QJsonValue();
        QTest::newRow("null body") << FakeReply::ok(QJsonValue::Null) << QJsonValue();
    }
    void successGivesTheReplyBody() {
        QFETCH(FakeReply, reply);
        QFETCH(QJsonValue, expected);
        server->setReply("POST", "/file/upload", reply);
        const auto result = await(upload("png"));
        QCOMPARE(result, std::optional<QJsonValue>(expected));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void notSignedInSendsNothing() {
        session.storedToken.reset();
        QVERIFY(!await(upload("png")));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("未登录，无法上传文件")});
        QCOMPARE(server->requestCount("/file/upload"), 0);
    }

    void failedReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("envelope 500") << FakeReply::fail(500, QStringLiteral("存储已满")) << QStringLiteral("存储已满");
        QTest::newRow("envelope 401 is ordinary")
            << FakeReply::fail(401, QStringLiteral("请登录")) << QStringLiteral("请登录");
        QTest::newRow("envelope without message text") << FakeReply::fail(500, QString()) << QStringLiteral("上传失败");
        QTest::newRow("HTTP 413") << FakeReply::raw("too big", 413) << QStringLiteral("上传失败: 413");
        QTest::newRow("not JSON") << FakeReply::raw("<html>") << QStringLiteral("解析响应失败");
        QTest::newRow("message not text")
            << FakeReply::json(QJsonObject{{"status", 500}, {"message", 3}}) << QStringLiteral("解析响应失败");
    }
    void failedReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, toast);
        server->setReply("POST", "/file/upload", reply);
        const auto result = await(upload("png"));
        QCOMPARE(result, std::optional<QJsonValue>(QJsonValue(false)));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{toast});
        QCOMPARE(session.logouts, 0);
    }

    void transportFailureIsToastedAndRethrown() {
        const quint16 port = server->port();
        server.reset(); // nothing listens any more
        api->setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        QVERIFY(awaitFailure<NetworkError>(upload("png")));
        QCOMPARE(toasts->texts(ToastType::error).size(), 1);
        QVERIFY(toasts->texts(ToastType::error)[0].startsWith(QStringLiteral("上传出错: ")));
    }
};

KIVO_TEST(TestPictureUpload)
#include "test_picture_upload.moc"

#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/file/file_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/picture_upload.h"
#include "ui/front_toaster.h"
#include "utils/chat_utils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject picture(const QString &address) { return {{"insert", QJsonObject{{"image", address}}}}; }
QJsonObject text(const QString &t) { return {{"insert", t}}; }
} // namespace

class TestChatUtils : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<RecordingToasts> toasts;
    kivo::test::FrontToaster frontToaster; // the screen's toasts, collected by `toasts`
    FakeSession session;
    QTemporaryDir dir;
    QStringList posted;
    QList<ChatMessage> updates;

    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Sends like an owner does: a provisional message, then the upload and the post.
    void send(const QJsonArray &operations) {
        const QString typed = QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
        const ChatMessage provisional = ChatMessage::create("1700000000000", "u1", "玩家", std::nullopt, "text", typed,
                                                            QDateTime::currentDateTime(), true);
        ChatUtils::Poster post = [this](QString content) -> QCoro::Task<void> {
            posted.append(content);
            co_return;
        };
        ChatUtils::Updater update = [this](const ChatMessage &m) { updates.append(m); };
        await(ChatUtils::sendMessage(provisional, operations, serverPictureUpload(*api, frontToaster), post, update));
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        session = FakeSession{};
        session.storedToken = QStringLiteral("tok");
        api->setSession(&session);
        toasts = std::make_unique<RecordingToasts>();
        posted.clear();
        updates.clear();
        // Each upload answers with a preview path naming the bytes it received.
        server->setHandler("POST", "/file/upload", [](const RecordedRequest &request) {
            const QString name = request.body.contains("first-picture") ? "first" : "second";
            return FakeReply::ok(
                QJsonObject{{"savePath", "/s/" + name}, {"previewPath", "http://127.0.0.1/p/" + name}});
        });
    }
    void cleanup() {
        toasts.reset();
        api.reset();
        server.reset();
    }

    void containsImage_data() {
        QTest::addColumn<QJsonArray>("operations");
        QTest::addColumn<bool>("expected");
        QTest::newRow("text only") << QJsonArray{text("hi\n")} << false;
        QTest::newRow("picture") << QJsonArray{text("a"), picture("/tmp/x.png"), text("\n")} << true;
        QTest::newRow("video is not a picture")
            << QJsonArray{QJsonObject{{"insert", QJsonObject{{"video", "v"}}}}} << false;
    }
    void containsImage() {
        QFETCH(QJsonArray, operations);
        QFETCH(bool, expected);
        QCOMPARE(ChatUtils::containsImage(operations), expected);
    }

    void twoPicturesUploadInDocumentOrder() {
        const QString first = writeFile("a.png", "first-picture");
        const QString second = writeFile("b.png", "second-picture");
        const QJsonArray typed{
            text("看"), picture(first), text("和"), picture("file://" + second), picture("https://127.0.0.1/web.png"),
            text("\n")};
        send(typed);

        const auto uploads = server->requests("/file/upload");
        QCOMPARE(uploads.size(), 2);
        QVERIFY(uploads[0].body.contains("first-picture"));
        QVERIFY(uploads[1].body.contains("second-picture"));
        const QJsonArray expected{text("看"),
                                  picture("http://127.0.0.1/p/first"),
                                  text("和"),
                                  picture("http://127.0.0.1/p/second"),
                                  picture("https://127.0.0.1/web.png"),
                                  text("\n")};
        QCOMPARE(posted.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posted[0].toUtf8()).array(), expected);
        // Once uploaded, the copy carries the web addresses while the post runs (a push of the message can come
        // before the post's reply), then is marked sent.
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates[0].content, posted[0]);
        QVERIFY(updates[0].loading);
        QCOMPARE(updates[1].content, posted[0]);
        QVERIFY(!updates[1].loading);
        QCOMPARE(updates[1].errorMsg, QString());
        // The sender goes on seeing the local pictures.
        QVERIFY(updates[1].messages[0].content.contains(first));
    }

    void withoutPicturesPostsAsTyped() {
        const QJsonArray typed{text("你好\n")};
        send(typed);
        QCOMPARE(server->requestCount("/file/upload"), 0);
        QCOMPARE(posted, QStringList{QString::fromUtf8(QJsonDocument(typed).toJson(QJsonDocument::Compact))});
    }

    void pictureNotUploadedMarksMessageAndPostsNothing_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("toast");
        QTest::newRow("server refuses") << "refused" << ChatUtils::kUploadFailed << "存储已满";
        QTest::newRow("not signed in") << "signed out" << ChatUtils::kUploadFailed << "未登录，无法上传文件";
        QTest::newRow("over 5 MiB") << "too big" << ChatUtils::kUploadFailed << "文件大小超过限制(5MB)";
        QTest::newRow("file gone") << "gone" << ChatUtils::kPictureMissing << "";
        QTest::newRow("transport error") << "transport"
                                         << ""
                                         << "";
    }
    void pictureNotUploadedMarksMessageAndPostsNothing() {
        QFETCH(QString, cause);
        QFETCH(QString, error);
        QFETCH(QString, toast);
        const QString first = writeFile("a.png", "first-picture");
        QString second = writeFile("b.png", cause == "too big" ? QByteArray(FileApi::kMaxBytes + 1, 'x')
                                                               : QByteArray("second-picture"));
        if (cause == "refused")
            server->setReply("POST", "/file/upload", FakeReply::fail(500, "存储已满"));
        if (cause == "signed out")
            session.storedToken.reset();
        if (cause == "gone")
            QVERIFY(QFile::remove(second));
        if (cause == "transport") // nothing listens there
            api->setBaseUrl(QStringLiteral("http://127.0.0.1:1/api"));

        const QJsonArray typed{picture(second), picture(first), text("\n")};
        send(typed);

        QVERIFY(posted.isEmpty());
        // Nothing after the failed picture is uploaded.
        QCOMPARE(server->requestCount("/file/upload"), cause == "refused" ? 1 : 0);
        QCOMPARE(updates.size(), 1);
        const ChatMessage failed = updates[0];
        QVERIFY(!failed.loading);
        if (error.isEmpty())
            QVERIFY(!failed.errorMsg.isEmpty());
        else
            QCOMPARE(failed.errorMsg, error);
        QCOMPARE(failed.content, QString::fromUtf8(QJsonDocument(typed).toJson(QJsonDocument::Compact)));
        if (!toast.isEmpty())
            QCOMPARE(toasts->texts(ToastType::error), QStringList{toast});
    }

    void failedPostMarksMessage() {
        const QJsonArray typed{text("hi\n")};
        const ChatMessage provisional =
            ChatMessage::create("1", "u1", "玩家", std::nullopt, "text", "x", QDateTime::currentDateTime(), true);
        ChatUtils::Poster post = [](QString) -> QCoro::Task<void> {
            throw ApiException(QStringLiteral("消息发送失败"));
            co_return;
        };
        ChatUtils::Updater update = [this](const ChatMessage &m) { updates.append(m); };
        await(ChatUtils::sendMessage(provisional, typed, serverPictureUpload(*api, frontToaster), post, update));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates[0].errorMsg, QStringLiteral("消息发送失败"));
        QVERIFY(!updates[0].loading);
    }
};

KIVO_TEST(TestChatUtils)
#include "test_chat_utils.moc"

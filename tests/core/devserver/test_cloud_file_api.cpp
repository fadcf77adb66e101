#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_file_api.h"
#include "cloud_file_store.h"
#include "cloud_file_transfer_server.h"

#include "services/api_exception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace kivo;
using namespace kivo::test;
using kivo::dev::cloud::CloudFileAccess;
using kivo::dev::cloud::CloudFileApi;

namespace {

// An id that needs encoding in a path.
const QString kServerId = QStringLiteral("cs-7/east");
const QString kOwnerToken = QStringLiteral("owner-token");
const QString kStrangerToken = QStringLiteral("stranger-token");

// A large file that exists nowhere: its bytes are made as they are read. The pattern holds near-boundaries, so
// a reader that matched a boundary loosely would cut the file.
class GeneratedFile : public QIODevice {
public:
    explicit GeneratedFile(qint64 size) : m_size(size) {
        for (int i = 0; m_pattern.size() < 4093; ++i)
            m_pattern += i % 7 == 0 ? QByteArray("\r\n--boundary_.oOo._") : QByteArray::number(i * 7919);
        m_pattern.truncate(4093);
    }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 count = qMin(maxSize, m_size - pos());
        for (qint64 done = 0; done < count;) {
            const qint64 at = (pos() + done) % m_pattern.size();
            const qint64 span = qMin(count - done, m_pattern.size() - at);
            memcpy(data + done, m_pattern.constData() + at, static_cast<size_t>(span));
            done += span;
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    QByteArray m_pattern;
};

QByteArray fileHash(QIODevice &device) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    device.seek(0);
    while (!device.atEnd())
        hash.addData(device.read(1 << 20));
    return hash.result();
}

} // namespace

// The development server's file trees of rented servers, with their endpoints on a server of the test's own.
class TestCloudFileApi : public QObject, ApiTestBed {
    Q_OBJECT

    FakeSession session;
    std::unique_ptr<CloudFileApi> files;
    QNetworkAccessManager network;

    QString encodedId() const { return QString::fromLatin1(QUrl::toPercentEncoding(kServerId)); }

    QJsonArray list(const QString &path) {
        return await(api->get("/servers/files/getFilesList", QueryParams{{"serverId", kServerId}, {"path", path}}))
            .toArray();
    }
    // The listed entry of a path ("/logs/latest.log", "/world/"), or an empty object.
    QJsonObject entry(const QString &path) {
        const bool folder = path.endsWith(QLatin1Char('/'));
        const QString trimmed = folder ? path.chopped(1) : path;
        const QString parent = trimmed.left(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
        const QString name = trimmed.mid(parent.size());
        for (const QJsonValue &value : list(parent))
            if (value[QStringLiteral("basename")].toString() == name &&
                (value[QStringLiteral("type")].toString() == QStringLiteral("dir")) == folder)
                return value.toObject();
        return {};
    }
    // The file's text; "(no text)" when the reply carries none (an envelope without body reads as true).
    QString preview(const QString &file) {
        const QJsonValue text =
            await(api->get("/servers/files/previewFile", QueryParams{{"serverId", kServerId}, {"file", file}}));
        return text.isString() ? text.toString() : QStringLiteral("(no text)");
    }
    // The envelope status and message of a refused request; {0, ""} when it was not refused.
    template <typename T> std::pair<int, QString> refusal(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (const ApiException &e) {
            return {e.status(), e.message()};
        }
        return {0, QString()};
    }
    QByteArray fetch(const QString &url, int *httpStatus = nullptr) {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, kWaitBoundMs))
            qWarning("fetch: no answer from %s", qPrintable(url));
        if (httpStatus)
            *httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        return bytes;
    }
    QString uploadUrl(const QString &directory) {
        const QString address = await(api->get("/servers/files/getUploadFile/" + encodedId())).toString();
        return address + (address.contains('?') ? "&" : "?") + "directory=" + QUrl::toPercentEncoding(directory);
    }
    QString localFolder() { return files->store().rootOf(kServerId).folder(); }
    QStringList stagedFiles() { return QDir(files->store().stagingFolder()).entryList(QDir::Files); }

private slots:
    void init() {
        QVERIFY(startApi());
        session = FakeSession{};
        session.storedToken = kOwnerToken;
        api->setSession(&session);
        CloudFileAccess access{[](const RecordedRequest &request) -> std::optional<QString> {
                                   const QByteArray auth = request.header("authorization");
                                   if (auth == "Bearer " + kOwnerToken.toUtf8())
                                       return QStringLiteral("u-owner");
                                   if (auth == "Bearer " + kStrangerToken.toUtf8())
                                       return QStringLiteral("u-stranger");
                                   return std::nullopt;
                               },
                               [](const QString &userId, const QString &serverId) {
                                   return userId == QStringLiteral("u-owner") && serverId == kServerId;
                               }};
        files = std::make_unique<CloudFileApi>(*server, std::move(access));
        QVERIFY(files->store().isValid());
    }
    void cleanup() {
        files.reset();
        stopApi();
    }

    void listsTheDemoTree() {
        const QJsonArray root = list("/");
        QStringList names;
        for (const QJsonValue &value : root) {
            names << value[QStringLiteral("basename")].toString();
            QCOMPARE(value.toObject().keys(),
                     QStringList({"basename", "extension", "file_size", "last_modified", "type", "url"}));
            QVERIFY(value[QStringLiteral("last_modified")].toInteger() > 1700000000);
        }
        // Folders first, each group by name.
        QCOMPARE(names, QStringList({"crowded",
                                     "empty folder",
                                     "logs",
                                     "plugins",
                                     "scripts",
                                     "world",
                                     "damaged-backup.zip",
                                     "eula.txt",
                                     "mods & tweaks.tar.gz",
                                     "mystery.dat",
                                     "notes.txt",
                                     "old backups.rar",
                                     "ops.json",
                                     "read me & notes.txt",
                                     "server-icon.png",
                                     "server.properties",
                                     "spawn-build.zip",
                                     "start.sh",
                                     "texture pack.7z",
                                     "theme song.ogg",
                                     "trailer clip.mp4"}));
        QCOMPARE(entry("/server.properties")[QStringLiteral("type")], QJsonValue("properties"));
        QCOMPARE(entry("/server.properties")[QStringLiteral("url")], QJsonValue(QJsonValue::Null));
        QCOMPARE(entry("/notes.txt")[QStringLiteral("file_size")], QJsonValue(0));
        // An empty file's preview comes without a body, as the daemon sends it.
        QCOMPARE(preview("/notes.txt"), QStringLiteral("(no text)"));
        QCOMPARE(entry("/plugins/TidyChat-2.1.jar")[QStringLiteral("type")], QJsonValue("jar"));
        QCOMPARE(list("/logs/").size(), 2);
        QVERIFY(preview("/logs/latest.log").contains(QStringLiteral("Pinecone joined")));
        QCOMPARE(entry("/world/region/")[QStringLiteral("type")], QJsonValue("dir"));

        // The picture's address serves its bytes over loopback, without a sign-in.
        const QJsonObject icon = entry("/server-icon.png");
        QCOMPARE(icon[QStringLiteral("type")], QJsonValue("image"));
        const QString url = icon[QStringLiteral("url")].toString();
        QVERIFY(url.startsWith(QStringLiteral("http://127.0.0.1:")));
        const QImage picture = QImage::fromData(fetch(url));
        QCOMPARE(picture.size(), QSize(64, 64));

        // The download address serves the file as it is on disk.
        const QString download = await(api->get("/servers/files/download",
                                                QueryParams{{"serverId", kServerId}, {"file", "/world/level.dat"}}))
                                     .toString();
        QFile level(localFolder() + "/world/level.dat");
        QVERIFY(level.open(QIODevice::ReadOnly));
        int status = 0;
        QCOMPARE(fetch(download, &status), level.readAll());
        QCOMPARE(status, 200);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void refusesStrangers_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        auto with = [&](QJsonObject fields) {
            fields.insert("serverId", kServerId);
            return fields;
        };
        QTest::newRow("list") << "GET"
                              << "/servers/files/getFilesList" << with({{"path", "/"}});
        QTest::newRow("upload address") << "GET"
                                        << "/servers/files/getUploadFile/" + encodedId() << QJsonObject();
        QTest::newRow("download") << "GET"
                                  << "/servers/files/download" << with({{"file", "/eula.txt"}});
        QTest::newRow("preview") << "GET"
                                 << "/servers/files/previewFile" << with({{"file", "/eula.txt"}});
        QTest::newRow("save") << "POST"
                              << "/servers/files/saveFile" << with({{"file", "/x.txt"}, {"content", "x"}});
        QTest::newRow("create folder") << "POST"
                                       << "/servers/files/createFolder" << with({{"path", "/"}, {"folderName", "x"}});
        QTest::newRow("delete") << "POST"
                                << "/servers/files/deleteFile"
                                << with({{"path", "/"}, {"files", QJsonArray{"eula.txt"}}});
        QTest::newRow("rename") << "POST"
                                << "/servers/files/renameFile"
                                << with({{"path", "/"},
                                         {"files", QJsonArray{QJsonObject{{"from", "eula.txt"}, {"to", "x.txt"}}}}});
        QTest::newRow("copy") << "POST"
                              << "/servers/files/copy" << with({{"file", "/eula.txt"}});
        QTest::newRow("compress") << "POST"
                                  << "/servers/files/compress" << with({{"path", "/"}, {"files", QJsonArray{"logs"}}});
        QTest::newRow("decompress") << "POST"
                                    << "/servers/files/decompress"
                                    << with({{"path", "/"}, {"file", "spawn-build.zip"}});
    }
    void refusesStrangers() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        auto send = [&] {
            if (method == QStringLiteral("POST"))
                return api->post(path, body);
            QueryParams query;
            for (auto it = body.begin(); it != body.end(); ++it)
                query.append({it.key(), it.value().toString()});
            return api->get(path, query);
        };
        const QStringList before = QDir(localFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        session.storedToken = std::nullopt;
        QCOMPARE(refusal(send()).first, 401);
        session.storedToken = kStrangerToken;
        QCOMPARE(refusal(send()), std::make_pair(403, QStringLiteral("服务器不存在或无权访问")));
        QCOMPARE(QDir(localFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

        session.storedToken = kOwnerToken;
        QCOMPARE(refusal(send()).first, 0);
    }

    // Each row sends its requests in order, then checks which paths exist and what some files hold.
    void operations_data() {
        QTest::addColumn<QJsonArray>("requests");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QJsonObject>("contents");
        auto post = [](const QString &path, QJsonObject body) {
            body.insert("serverId", kServerId);
            return QJsonObject{{"path", path}, {"body", body}};
        };
        auto moves = [](const QString &from, const QString &to) {
            return QJsonArray{QJsonObject{{"from", from}, {"to", to}}};
        };
        QTest::newRow("create folder") << QJsonArray{post("/servers/files/createFolder",
                                                          {{"path", "/world/"}, {"folderName", "datapacks"}})}
                                       << QStringList{"/world/datapacks/"} << QStringList{} << QJsonObject{};
        QTest::newRow("save a new file and edit it")
            << QJsonArray{post("/servers/files/saveFile", {{"file", "/plugins/motd.txt"}, {"content", "你好\n"}}),
                          post("/servers/files/saveFile", {{"file", "/eula.txt"}, {"content", ""}})}
            << QStringList{"/plugins/motd.txt"} << QStringList{}
            << QJsonObject{{"/plugins/motd.txt", "你好\n"}, {"/eula.txt", "(no text)"}};
        QTest::newRow("rename a file") << QJsonArray{post("/servers/files/renameFile",
                                                          {{"path", "/"}, {"files", moves("eula.txt", "terms.txt")}})}
                                       << QStringList{"/terms.txt"} << QStringList{"/eula.txt"}
                                       << QJsonObject{{"/terms.txt", "eula=true\n"}};
        QTest::newRow("rename a folder") << QJsonArray{post("/servers/files/renameFile",
                                                            {{"path", "/"}, {"files", moves("logs", "old-logs")}})}
                                         << QStringList{"/old-logs/", "/old-logs/latest.log"} << QStringList{"/logs/"}
                                         << QJsonObject{};
        QTest::newRow("move into a folder and up to the root")
            << QJsonArray{post("/servers/files/renameFile",
                               {{"path", "/"}, {"files", moves("ops.json", "world/region/ops.json")}}),
                          post("/servers/files/renameFile",
                               {{"path", "/world/region/"}, {"files", moves("ops.json", "../../ops2.json")}})}
            << QStringList{"/ops2.json"} << QStringList{"/ops.json", "/world/region/ops.json"} << QJsonObject{};
        QTest::newRow("copy a file and a folder")
            << QJsonArray{post("/servers/files/copy", {{"file", "/server.properties"}}),
                          post("/servers/files/copy", {{"file", "/server.properties"}}),
                          post("/servers/files/copy", {{"file", "/logs/"}})}
            << QStringList{"/server.properties", "/server - 副本.properties", "/server - 副本 (2).properties",
                           "/logs - 副本/latest.log"}
            << QStringList{} << QJsonObject{};
        QTest::newRow("delete files and folders")
            << QJsonArray{post("/servers/files/deleteFile",
                               {{"path", "/"}, {"files", QJsonArray{"world", "notes.txt"}}})}
            << QStringList{"/logs/"} << QStringList{"/world/", "/notes.txt"} << QJsonObject{};
        QTest::newRow("compress, delete and decompress")
            << QJsonArray{post("/servers/files/compress", {{"path", "/"}, {"files", QJsonArray{"logs"}}}),
                          post("/servers/files/deleteFile", {{"path", "/"}, {"files", QJsonArray{"logs"}}}),
                          post("/servers/files/decompress", {{"path", "/"}, {"file", "logs.zip"}})}
            << QStringList{"/logs.zip", "/logs/2026-12-14-1.log"} << QStringList{}
            << QJsonObject{{"/logs/latest.log", "[08:00:01] [main/INFO] Server starting, version 3.2.0\n"
                                                "[08:00:02] [main/INFO] Reading server.properties\n"
                                                "[08:00:04] [main/INFO] Loading world \"world\"\n"
                                                "[08:00:09] [main/INFO] Ready in 7.9 s\n"
                                                "[08:12:40] [main/INFO] Pinecone joined\n"
                                                "[08:13:05] [chat/INFO] <Pinecone> good morning\n"}};
        QTest::newRow("compress several entries")
            << QJsonArray{post("/servers/files/compress",
                               {{"path", "/world/"}, {"files", QJsonArray{"level.dat", "region"}}}),
                          post("/servers/files/deleteFile", {{"path", "/world/"}, {"files", QJsonArray{"region"}}}),
                          post("/servers/files/renameFile", {{"path", "/"}, {"files", moves("world", "w2")}})}
            << QStringList{"/w2/level.dat"} << QStringList{"/w2/region/"} << QJsonObject{};
        QTest::newRow("decompress the demo archive")
            << QJsonArray{post("/servers/files/decompress", {{"path", "/"}, {"file", "spawn-build.zip"}})}
            << QStringList{"/spawn-build/", "/spawn-build.zip"} << QStringList{}
            << QJsonObject{{"/spawn-build/readme.txt", "Spawn build by Pinecone and Quill.\n"}};
    }
    void operations() {
        QFETCH(QJsonArray, requests);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(QJsonObject, contents);
        for (const QJsonValue &request : requests)
            await(api->post(request[QStringLiteral("path")].toString(), request[QStringLiteral("body")].toObject()));
        for (const QString &path : present)
            QVERIFY2(!entry(path).isEmpty(), qPrintable(path));
        for (const QString &path : absent)
            QVERIFY2(entry(path).isEmpty(), qPrintable(path));
        for (auto it = contents.begin(); it != contents.end(); ++it)
            QCOMPARE(preview(it.key()), it.value().toString());
        QVERIFY(toasts->toasts.isEmpty());
    }

    // The demo's damaged archive is refused with the unpacker's reason, after the answer's delay as well.
    void damagedArchiveIsRefused() {
        files->setDecompressDelayMs(1);
        QCOMPARE(
            refusal(api->post("/servers/files/decompress",
                              QJsonObject{{"serverId", kServerId}, {"path", "/"}, {"file", "damaged-backup.zip"}})),
            std::make_pair(400, QStringLiteral("压缩包已损坏或格式不受支持")));
        QVERIFY(entry("/damaged-backup.zip").value(QStringLiteral("file_size")).toInteger() > 0);
    }

    // The archive of several entries holds them all: unpacked elsewhere, the folder comes back whole.
    void compressedFolderUnpacksWhole() {
        await(
            api->post("/servers/files/compress",
                      QJsonObject{{"serverId", kServerId}, {"path", "/"}, {"files", QJsonArray{"world", "eula.txt"}}}));
        QString archive;
        for (const QJsonValue &value : list("/"))
            if (value[QStringLiteral("basename")].toString().startsWith(QStringLiteral("archive-")))
                archive = value[QStringLiteral("basename")].toString();
        QVERIFY(archive.endsWith(QStringLiteral(".zip")));
        await(api->post("/servers/files/createFolder",
                        QJsonObject{{"serverId", kServerId}, {"path", "/"}, {"folderName", "unpacked"}}));
        await(api->post("/servers/files/renameFile",
                        QJsonObject{{"serverId", kServerId},
                                    {"path", "/"},
                                    {"files", QJsonArray{QJsonObject{{"from", archive}, {"to", "unpacked/a.zip"}}}}}));
        await(api->post("/servers/files/decompress",
                        QJsonObject{{"serverId", kServerId}, {"path", "/unpacked/"}, {"file", "a.zip"}}));
        for (const QString &file :
             QStringList{"/world/level.dat", "/world/region/r.0.0.region", "/world/session.lock", "/eula.txt"}) {
            QFile original(localFolder() + file);
            QFile unpacked(localFolder() + "/unpacked" + file);
            QVERIFY(original.open(QIODevice::ReadOnly) && unpacked.open(QIODevice::ReadOnly));
            QCOMPARE(unpacked.readAll(), original.readAll());
        }
    }

    void pathLeavingTheFolderIsRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "../x";
        QTest::newRow("above the root") << "/../../etc";
        QTest::newRow("down and further up") << "a/../../b";
        QTest::newRow("backslashes") << "..\\..\\x";
        QTest::newRow("through a link") << "/outside/secret.txt";
    }
    void pathLeavingTheFolderIsRefused() {
        QFETCH(QString, path);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        QFile secret(outside.filePath("secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("secret") == 6);
        secret.close();
        QVERIFY(QFile::link(outside.path(), localFolder() + "/outside"));
        const QStringList neighbours = QDir(localFolder() + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        auto in = [&](QJsonObject fields) {
            fields.insert("serverId", kServerId);
            return fields;
        };
        const std::pair<int, QString> refused{400, QStringLiteral("非法路径")};
        QCOMPARE(refusal(api->get("/servers/files/getFilesList", QueryParams{{"serverId", kServerId}, {"path", path}})),
                 refused);
        QCOMPARE(refusal(api->get("/servers/files/previewFile", QueryParams{{"serverId", kServerId}, {"file", path}})),
                 refused);
        QCOMPARE(refusal(api->get("/servers/files/download", QueryParams{{"serverId", kServerId}, {"file", path}})),
                 refused);
        QCOMPARE(refusal(api->post("/servers/files/saveFile", in({{"file", path}, {"content", "x"}}))), refused);
        QCOMPARE(refusal(api->post("/servers/files/createFolder", in({{"path", path}, {"folderName", "x"}}))), refused);
        QCOMPARE(refusal(api->post("/servers/files/deleteFile", in({{"path", "/"}, {"files", QJsonArray{path}}}))),
                 refused);
        QCOMPARE(refusal(api->post(
                     "/servers/files/renameFile",
                     in({{"path", "/"}, {"files", QJsonArray{QJsonObject{{"from", "eula.txt"}, {"to", path}}}}}))),
                 refused);
        QCOMPARE(refusal(api->post("/servers/files/copy", in({{"file", path}}))), refused);
        QCOMPARE(refusal(api->post("/servers/files/compress", in({{"path", path}, {"files", QJsonArray{"x"}}}))),
                 refused);
        QCOMPARE(refusal(api->post("/servers/files/decompress", in({{"path", "/"}, {"file", path}}))), refused);

        // The upload address refuses it as its directory, before any byte of the file is read.
        QNetworkRequest request{QUrl(uploadUrl(path))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("multipart/form-data; boundary=x"));
        // A megabyte follows the refused head: the answer must still arrive, not a reset.
        QNetworkReply *upload = network.post(request, QByteArray(1 << 20, 'x'));
        QTRY_VERIFY(upload->isFinished());
        QCOMPARE(upload->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        upload->deleteLater();

        // Nothing was touched outside, and the link is neither listed nor followed.
        QCOMPARE(QDir(localFolder() + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), neighbours);
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"secret.txt"});
        QVERIFY(entry("/outside/").isEmpty());
        QVERIFY(entry("/outside").isEmpty());
        QFile::remove(localFolder() + "/outside");
    }

    // 100 MB made as it is sent goes to disk as it arrives: the server never holds more than a few chunks.
    void largeUploadIsStreamedToDisk() {
        constexpr qint64 kSize = 100LL * 1024 * 1024;
        GeneratedFile source(kSize);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray expectedHash = fileHash(source);
        source.seek(0);

        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart filePart;
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"files\"; filename=\"big.bin\""));
        filePart.setBodyDevice(&source);
        QHttpPart namePart;
        namePart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"name\""));
        namePart.setBody(QStringLiteral("mods/大文件.bin").toUtf8());
        form->append(filePart);
        form->append(namePart);
        QSignalSpy ended(&files->transfers(), &dev::cloud::CloudFileTransferServer::uploadEnded);
        QNetworkReply *reply = network.post(QNetworkRequest(QUrl(uploadUrl("/my world/"))), form);
        form->setParent(reply);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 4 * kWaitBoundMs);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("status"), QJsonValue(200));
        reply->deleteLater();

        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), (QList<QVariant>{QStringLiteral("/my world/mods/大文件.bin"), true}));
        QCOMPARE(entry("/my world/mods/大文件.bin")[QStringLiteral("file_size")].toInteger(), kSize);
        QFile stored(localFolder() + "/my world/mods/大文件.bin");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(fileHash(stored), expectedHash);
        QVERIFY2(files->transfers().largestBufferedBytes() <= 2 * dev::cloud::CloudFileTransferServer::kChunkBytes,
                 qPrintable(QString::number(files->transfers().largestBufferedBytes())));
        QCOMPARE(stagedFiles(), QStringList());

        // It comes back the same way: the download address sends it as it is read.
        const QString download =
            await(api->get("/servers/files/download",
                           QueryParams{{"serverId", kServerId}, {"file", "/my world/mods/大文件.bin"}}))
                .toString();
        QNetworkReply *back = network.get(QNetworkRequest(QUrl(download)));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        qint64 received = 0;
        auto take = [&] {
            const QByteArray bytes = back->readAll();
            received += bytes.size();
            hash.addData(bytes);
        };
        connect(back, &QNetworkReply::readyRead, this, take);
        QTRY_VERIFY_WITH_TIMEOUT(back->isFinished(), 4 * kWaitBoundMs);
        take();
        QCOMPARE(back->error(), QNetworkReply::NoError);
        QCOMPARE(back->rawHeader("Content-Disposition"),
                 "attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(QStringLiteral("大文件.bin")));
        back->deleteLater();
        QCOMPARE(received, kSize);
        QCOMPARE(hash.result(), expectedHash);
        QVERIFY2(files->transfers().largestQueuedBytes() <= 5 * dev::cloud::CloudFileTransferServer::kChunkBytes,
                 qPrintable(QString::number(files->transfers().largestQueuedBytes())));
    }

    // An upload that ends early leaves nothing: neither in the folder nor staged.
    void unfinishedUploadLeavesNoFile_data() {
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("connection cut midway") << true;
        QTest::newRow("body without its closing boundary") << false;
    }
    void unfinishedUploadLeavesNoFile() {
        QFETCH(bool, cutOff);
        const QUrl url(uploadUrl("/world/"));
        const QByteArray head =
            "--b0undary\r\nContent-Disposition: form-data; name=\"files\"; filename=\"half.bin\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n";
        const QByteArray chunk(256 * 1024, 'z');
        const QByteArray tail = "\r\n--b0undary\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nhalf.bin";
        // Announced: the head, 4 MB of file, and the name part; the closing boundary is never sent.
        const qint64 announced = head.size() + 16 * chunk.size() + tail.size();
        QTcpSocket socket;
        QSignalSpy ended(&files->transfers(), &dev::cloud::CloudFileTransferServer::uploadEnded);
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(url.port()));
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("POST " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b0undary\r\n"
                     "Content-Length: " +
                     QByteArray::number(announced) + "\r\n\r\n" + head);
        for (int i = 0; i < (cutOff ? 4 : 16); ++i)
            socket.write(chunk);
        if (cutOff) {
            // Wait until the server has written part of it, then drop the connection.
            QTRY_VERIFY(!stagedFiles().isEmpty() &&
                        QFileInfo(files->store().stagingFolder() + "/" + stagedFiles().first()).size() > 0);
            socket.abort();
        } else {
            socket.write(tail);
            QTRY_VERIFY(socket.bytesAvailable() > 0 || socket.state() != QAbstractSocket::ConnectedState);
            QVERIFY(socket.readAll().startsWith("HTTP/1.1 400"));
        }
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), (QList<QVariant>{QString(), false}));
        QVERIFY(entry("/world/half.bin").isEmpty());
        QCOMPARE(stagedFiles(), QStringList());
        QTRY_COMPARE(files->transfers().activeTransfers(), 0);
    }
};

KIVO_TEST(TestCloudFileApi)
#include "test_cloud_file_api.moc"

#include "test_registry.h"

#include "models/cloud/file_type.h"
#include "models/cloud/server_backup.h"
#include "models/cloud/server_database.h"
#include "models/cloud/server_file.h"
#include "models/cloud/server_port.h"
#include "models/cloud/startup_variable.h"
#include "models/cloud/websocket_info.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;

namespace {
QJsonObject readResource(const QString &record, const QJsonObject &input) {
    if (record == QLatin1String("file"))
        return ServerFile::fromJson(input).toJson();
    if (record == QLatin1String("port"))
        return ServerPort::fromJson(input).toJson();
    if (record == QLatin1String("backup"))
        return ServerBackup::fromJson(input).toJson();
    if (record == QLatin1String("database"))
        return ServerDatabase::fromJson(input).toJson();
    if (record == QLatin1String("variable"))
        return StartupVariable::fromJson(input).toJson();
    return WebsocketInfo::fromJson(input).toJson();
}

QStringList sortedResourceKeys(const QJsonObject &o) {
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

QList<StartupVariable::Choice> choices(const QStringList &values) {
    QList<StartupVariable::Choice> out;
    for (const QString &value : values)
        out.append({value, value});
    return out;
}
} // namespace

// The records of a server's files, ports, backups, databases and startup variables: strict readers of the
// daemon's keys, and the helpers the pages use.
class TestServerResourceRecords : public QObject {
    Q_OBJECT

private slots:
    // failKey: the reading must throw JsonError naming it; otherwise `key` of toJson must equal `expected`.
    void readsStrictly_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        QTest::addColumn<QString>("failKey");
        const QJsonValue none;
        const QJsonObject attributes{{"attributes", QJsonObject{{"password", "pw-1"}}}};

        QTest::newRow("file size text") << "file" << QJsonObject{{"file_size", "12"}} << "" << none << "file_size";
        QTest::newRow("file size fraction") << "file" << QJsonObject{{"file_size", 1.5}} << "" << none << "file_size";
        QTest::newRow("file size whole double")
            << "file" << QJsonObject{{"file_size", 12.0}} << "file_size" << QJsonValue(12) << "";
        QTest::newRow("file name number") << "file" << QJsonObject{{"basename", 5}} << "" << none << "basename";
        QTest::newRow("file url missing") << "file" << QJsonObject{{"basename", "a"}} << "url" << none << "";
        QTest::newRow("file defaults") << "file" << QJsonObject{} << "last_modified" << QJsonValue(0) << "";
        QTest::newRow("port default flag")
            << "port" << QJsonObject{{"id", 3}} << "isDefault" << QJsonValue(false) << "";
        QTest::newRow("port as text") << "port" << QJsonObject{{"port", "25565"}} << "" << none << "port";
        QTest::newRow("port flag text") << "port" << QJsonObject{{"isDefault", "true"}} << "" << none << "isDefault";
        QTest::newRow("port notes null") << "port" << QJsonObject{{"notes", QJsonValue()}} << "notes" << none << "";
        QTest::newRow("backup time no date")
            << "backup" << QJsonObject{{"created_at", "yesterday"}} << "" << none << "created_at";
        QTest::newRow("backup time number") << "backup" << QJsonObject{{"created_at", 5}} << "" << none << "created_at";
        QTest::newRow("backup completed no date")
            << "backup" << QJsonObject{{"completed_at", "x"}} << "" << none << "completed_at";
        QTest::newRow("backup not completed") << "backup" << QJsonObject{} << "completed_at" << none << "";
        QTest::newRow("backup ignored texts") << "backup" << QJsonObject{{"ignored_files", QJsonArray{1, "a", true}}}
                                              << "ignored_files" << QJsonValue(QJsonArray{"1", "a", "true"}) << "";
        QTest::newRow("backup ignored text")
            << "backup" << QJsonObject{{"ignored_files", "a"}} << "" << none << "ignored_files";
        QTest::newRow("backup lock text") << "backup" << QJsonObject{{"is_locked", 1}} << "" << none << "is_locked";
        QTest::newRow("database no password")
            << "database" << QJsonObject{{"id", "d1"}} << "relationships" << none << "";
        QTest::newRow("database password")
            << "database" << QJsonObject{{"relationships", QJsonObject{{"password", attributes}}}} << "relationships"
            << QJsonValue(QJsonObject{{"password", QJsonObject{{"object", "database_password"},
                                                               {"attributes", attributes["attributes"]}}}})
            << "";
        QTest::newRow("database attributes null")
            << "database"
            << QJsonObject{{"relationships", QJsonObject{{"password", QJsonObject{{"attributes", QJsonValue()}}}}}}
            << "relationships" << none << "";
        QTest::newRow("database relationships text")
            << "database" << QJsonObject{{"relationships", "x"}} << "" << none << "relationships";
        QTest::newRow("database password number")
            << "database" << QJsonObject{{"relationships", QJsonObject{{"password", 5}}}} << "" << none << "password";
        QTest::newRow("database host missing")
            << "database" << QJsonObject{} << "host" << QJsonValue(QJsonObject{{"address", ""}, {"port", 0}}) << "";
        QTest::newRow("database host text") << "database" << QJsonObject{{"host", "db"}} << "" << none << "host";
        QTest::newRow("database host port text")
            << "database" << QJsonObject{{"host", QJsonObject{{"port", "3306"}}}} << "" << none << "port";
        QTest::newRow("database limit fraction")
            << "database" << QJsonObject{{"max_connections", 1.5}} << "" << none << "max_connections";
        QTest::newRow("variable flag text")
            << "variable" << QJsonObject{{"is_editable", "true"}} << "" << none << "is_editable";
        QTest::newRow("variable rules number") << "variable" << QJsonObject{{"rules", 3}} << "" << none << "rules";
        QTest::newRow("variable defaults") << "variable" << QJsonObject{} << "is_editable" << QJsonValue(false) << "";
        QTest::newRow("ticket takes any text")
            << "ticket" << QJsonObject{{"socket", 5}} << "socket" << QJsonValue("5") << "";
        QTest::newRow("ticket token missing") << "ticket" << QJsonObject{} << "token" << QJsonValue("") << "";
    }
    void readsStrictly() {
        QFETCH(QString, record);
        QFETCH(QJsonObject, input);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        QFETCH(QString, failKey);
        if (!failKey.isEmpty()) {
            try {
                readResource(record, input);
                QFAIL("no failure");
            } catch (const JsonError &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(failKey), e.what());
            }
            return;
        }
        const QJsonValue value = readResource(record, input).value(key);
        QVERIFY2(value == expected, qPrintable(QString::fromUtf8(QJsonDocument(QJsonArray{value, expected}).toJson())));
    }

    void writesItsKeys_data() {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file") << sortedResourceKeys(ServerFile().toJson())
                              << QStringList{"basename", "extension", "file_size", "last_modified", "type", "url"};
        QTest::newRow("port") << sortedResourceKeys(ServerPort().toJson())
                              << QStringList{"id", "ipAlias", "isDefault", "notes", "port"};
        QTest::newRow("backup") << sortedResourceKeys(ServerBackup::fromJson({}).toJson())
                                << QStringList{"bytes",         "checksum",      "completed_at",
                                               "created_at",    "ignored_files", "is_locked",
                                               "is_successful", "name",          "uuid"};
        QTest::newRow("database") << sortedResourceKeys(ServerDatabase().toJson())
                                  << QStringList{"connections_from", "host",    "id", "max_connections", "name",
                                                 "relationships",    "username"};
        QTest::newRow("host") << sortedResourceKeys(DatabaseHost().toJson()) << QStringList{"address", "port"};
        QTest::newRow("variable without options")
            << sortedResourceKeys(StartupVariable("n", "d", "K", "1", "2", true, "in:a,b").toJson())
            << QStringList{"default_value", "description", "env_variable", "is_editable",
                           "name",          "rules",       "server_value"};
        QTest::newRow("ticket") << sortedResourceKeys(WebsocketInfo().toJson()) << QStringList{"socket", "token"};
    }
    void writesItsKeys() {
        QFETCH(QStringList, written);
        QFETCH(QStringList, expected);
        QCOMPARE(written, expected);
    }

    void backupTimes() {
        const QDateTime before = QDateTime::currentDateTime();
        const ServerBackup unsent = ServerBackup::fromJson({{"uuid", "u1"}});
        QVERIFY(unsent.created_at >= before && unsent.created_at <= QDateTime::currentDateTime());
        // Shown in the zone it was sent in, not converted to local time.
        const ServerBackup zoned = ServerBackup::fromJson(
            {{"created_at", "2024-05-01T08:30:15+09:00"}, {"completed_at", "2024-05-01T00:00:00Z"}});
        QCOMPARE(zoned.formattedCreatedAt(), QStringLiteral("2024-05-01 08:30:15"));
        QCOMPARE(zoned.completed_at, QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC));
    }

    void formatsBackupSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-5) << "-5 B";
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("below a kilobyte") << qint64(1023) << "1023 B";
        QTest::newRow("a kilobyte") << qint64(1024) << "1.00 KB";
        QTest::newRow("kilobytes") << qint64(1536) << "1.50 KB";
        QTest::newRow("a megabyte") << qint64(1048576) << "1.00 MB";
        QTest::newRow("below a gigabyte") << qint64(1073741823) << "1024.00 MB";
        QTest::newRow("a gigabyte") << qint64(1073741824) << "1.00 GB";
        QTest::newRow("terabytes") << qint64(5) * 1099511627776 << "5120.00 GB";
    }
    void formatsBackupSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        ServerBackup backup;
        backup.bytes = bytes;
        QCOMPARE(backup.formattedSize(), text);
    }

    void determinesFileTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileType>("kind");
        QTest::addColumn<bool>("text");
        QTest::newRow("suffix before folder") << "dir"
                                              << "backup.ZIP" << FileType::zip << false;
        QTest::newRow("tar gz") << "file"
                                << "world.tar.gz" << FileType::archive << false;
        QTest::newRow("tgz") << "file"
                             << "a.TGZ" << FileType::archive << false;
        QTest::newRow("rar") << "file"
                             << "a.rar" << FileType::rar << false;
        QTest::newRow("seven z") << "image"
                                 << ".7z" << FileType::sevenZ << false;
        QTest::newRow("no point") << "image"
                                  << "7z" << FileType::image << false;
        QTest::newRow("suffix only as a whole") << "file"
                                                << "zip" << FileType::unknown << false;
        QTest::newRow("folder") << "dir"
                                << "world" << FileType::folder << false;
        QTest::newRow("type is case-sensitive") << "Dir"
                                                << "world" << FileType::unknown << false;
        QTest::newRow("json") << "json"
                              << "ops.json" << FileType::json << true;
        QTest::newRow("yml") << "yml"
                             << "config.yml" << FileType::yml << true;
        QTest::newRow("properties") << "properties"
                                    << "server.properties" << FileType::properties << true;
        QTest::newRow("js") << "js"
                            << "a.js" << FileType::js << true;
        QTest::newRow("sh") << "sh"
                            << "start.sh" << FileType::sh << true;
        QTest::newRow("text") << "text"
                              << "latest.log" << FileType::text << true;
        QTest::newRow("jar") << "jar"
                             << "server.jar" << FileType::jar << false;
        QTest::newRow("audio") << "audio"
                               << "a.ogg" << FileType::audio << false;
        QTest::newRow("video") << "video"
                               << "a.mp4" << FileType::video << false;
        QTest::newRow("unknown") << "file"
                                 << "a.bin" << FileType::unknown << false;
    }
    void determinesFileTypes() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(FileType, kind);
        QFETCH(bool, text);
        QCOMPARE(toString(determineFileType(type, name)), toString(kind));
        QCOMPARE(isTextFile(kind), text);
    }

    void namesFileTypes() {
        QCOMPARE(toString(FileType::sevenZ), QStringLiteral("FileType.sevenZ"));
        QCOMPARE(toString(FileType::folder), QStringLiteral("FileType.folder"));
    }

    void databaseAddress() {
        const auto database =
            ServerDatabase::fromJson({{"host", QJsonObject{{"address", "127.0.0.5"}, {"port", 3306}}}});
        QCOMPARE(database.host.fullAddress(), QStringLiteral("127.0.0.5:3306"));
        QVERIFY(!database.databasePassword);
    }

    // The options of an "in:" rule end where the next rule begins.
    void startupOptions_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<std::optional<QStringList>>("options");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("no list") << "required|string|max:20" << std::optional<QStringList>() << QStringList();
        QTest::newRow("empty rules") << "" << std::optional<QStringList>() << QStringList();
        QTest::newRow("untrimmed") << "required|in: alpha , beta "
                                   << std::optional<QStringList>(QStringList{" alpha ", " beta "})
                                   << QStringList{"alpha", "beta"};
        QTest::newRow("a later rule") << "in:a,b|max:9" << std::optional<QStringList>(QStringList{"a", "b"})
                                      << QStringList{"a", "b"};
        QTest::newRow("between rules") << "required|in:1.12,1.20|string"
                                       << std::optional<QStringList>(QStringList{"1.12", "1.20"})
                                       << QStringList{"1.12", "1.20"};
        QTest::newRow("min is no list") << "required|min:3" << std::optional<QStringList>() << QStringList();
        QTest::newRow("empty list") << "in:" << std::optional<QStringList>(QStringList{""}) << QStringList{""};
    }
    void startupOptions() {
        QFETCH(QString, rules);
        QFETCH(std::optional<QStringList>, options);
        QFETCH(QStringList, choices);
        const auto read = StartupVariable::fromJson({{"env_variable", "VERSION"}, {"rules", rules}});
        const StartupVariable built("n", "d", "VERSION", "", "", true, rules);
        for (const StartupVariable *variable : {&read, &built}) {
            QCOMPARE(variable->options, options);
            QCOMPARE(variable->dropdownOptions(), ::choices(choices));
        }
    }

    void ticketTextShowsTenTokenCharacters() {
        const WebsocketInfo ticket{"ws://127.0.0.1:9/console", "0123456789abcdef"};
        QCOMPARE(ticket.toString(),
                 QStringLiteral("WebsocketInfo(socket: ws://127.0.0.1:9/console, token: 0123456789...)"));
    }
};

KIVO_TEST(TestServerResourceRecords)
#include "test_server_resource_records.moc"

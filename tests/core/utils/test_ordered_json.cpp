#include "test_registry.h"

#include "models/cloud/egg_info.h"
#include "services/api_exception.h"
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {

QByteArray manyMembers(int count) {
    QByteArray text = "{";
    for (int i = count; i > 0; --i)
        text += (i == count ? "" : ",") + QByteArray("\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    return text + "}";
}

QStringList manyKeys(int count) {
    QStringList keys;
    for (int i = count; i > 0; --i)
        keys.append(QStringLiteral("k%1").arg(i));
    return keys;
}

} // namespace

// The members of a JSON object text in the order they are written, as the runtime images arrive from the server.
class TestOrderedJson : public QObject {
    Q_OBJECT

private slots:
    void readsMembersInOrder_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QJsonArray>("values"); // of the keys, when given
        QTest::newRow("order kept") << QByteArray(R"({"Java 8":"j8","Java 11":"j11","Java 17":"j17","Java 21":"j21"})")
                                    << true << QStringList{"Java 8", "Java 11", "Java 17", "Java 21"}
                                    << QJsonArray{"j8", "j11", "j17", "j21"};
        QTest::newRow("duplicate keys: first place, last value")
            << QByteArray(R"({"b":"1","a":"2","b":"3"})") << true << QStringList{"b", "a"} << QJsonArray{"3", "2"};
        QTest::newRow("empty object") << QByteArray("{}") << true << QStringList{} << QJsonArray{};
        QTest::newRow("empty object with spaces")
            << QByteArray(" \r\n{ \t}\n") << true << QStringList{} << QJsonArray{};
        QTest::newRow("values of every kind")
            << QByteArray(
                   "{\"n\":8, \"t\":true ,\"z\":null,\"o\":{\"x\":\"}\",\"y\":[1]},\"l\":[1,\"]\",{\"q\":\"\\\"[\"}],"
                   "\"s\":\"a\\\"b\\\\\"}")
            << true << QStringList{"n", "t", "z", "o", "l", "s"}
            << QJsonArray{8,
                          true,
                          QJsonValue(),
                          QJsonObject{{"x", "}"}, {"y", QJsonArray{1}}},
                          QJsonArray{1, "]", QJsonObject{{"q", "\"["}}},
                          "a\"b\\"};
        QTest::newRow("escaped keys") << QByteArray("{\"z\\u00e9\":1,\"a\\\"b\":2,\"\\ud83d\\ude00\":3,\"a\\\\\":4}")
                                      << true << QStringList{QStringLiteral("zé"), "a\"b", QStringLiteral("😀"), "a\\"}
                                      << QJsonArray{1, 2, 3, 4};
        QTest::newRow("keys as the same text written two ways")
            << QByteArray("{\"\\u0061\":1,\"b\":2,\"a\":3}") << true << QStringList{"a", "b"} << QJsonArray{3, 2};
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"b\":1,\"a\":2}") << true << QStringList{"b", "a"}
                                         << QJsonArray{1, 2};
        QTest::newRow("byte order mark inside a key") << QByteArray("{\"b\":1,\"\xEF\xBB\xBF"
                                                                    "a\":2}")
                                                      << true << QStringList{"b", "a"} << QJsonArray{1, 2};
        QTest::newRow("many members") << manyMembers(20000) << true << manyKeys(20000) << QJsonArray{};
        QTest::newRow("huge value") << "{\"big\":\"" + QByteArray(8 << 20, 'x') + "\",\"after\":1}" << true
                                    << QStringList{"big", "after"} << QJsonArray{};
        QTest::newRow("deep value") << "{\"a\":" + QByteArray(500, '[') + QByteArray(500, ']') + ",\"b\":{}}" << true
                                    << QStringList{"a", "b"} << QJsonArray{};
        QTest::newRow("too deep") << "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}" << false
                                  << QStringList{} << QJsonArray{};
        QTest::newRow("empty text") << QByteArray() << false << QStringList{} << QJsonArray{};
        QTest::newRow("no JSON") << QByteArray("Java 8") << false << QStringList{} << QJsonArray{};
        QTest::newRow("a list") << QByteArray(R"([{"a":1}])") << false << QStringList{} << QJsonArray{};
        QTest::newRow("a text") << QByteArray("\"{\\\"a\\\":1}\"") << false << QStringList{} << QJsonArray{};
        QTest::newRow("cut short") << QByteArray("{\"a\":\"b") << false << QStringList{} << QJsonArray{};
        QTest::newRow("garbage after") << QByteArray(R"({"a":1} {"b":2})") << false << QStringList{} << QJsonArray{};
        QTest::newRow("no value") << QByteArray(R"({"a":,"b":1})") << false << QStringList{} << QJsonArray{};
        QTest::newRow("bare key") << QByteArray(R"({a:1})") << false << QStringList{} << QJsonArray{};
        QTest::newRow("NUL inside") << QByteArray("{\"a\":1,\0\"b\":2}", 14) << false << QStringList{} << QJsonArray{};
        QTest::newRow("broken UTF-8 key") << QByteArray("{\"\xff\xfe\":1}") << false << QStringList{} << QJsonArray{};
    }
    void readsMembersInOrder() {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QStringList, keys);
        QFETCH(QJsonArray, values);
        const auto members = json::objectMembersInOrder(text);
        QCOMPARE(members.has_value(), readable);
        if (!members)
            return;
        QStringList seen;
        for (const auto &member : *members)
            seen.append(member.first);
        QCOMPARE(seen, keys);
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(members->at(i).second, values.at(i));
    }

    // The runtime images of a deployment package keep the server's order; a label given twice keeps its place.
    void runtimeImagesKeepTheirOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("images"); // label=image
        QTest::newRow("as listed") << R"({"Java 8":"j:8","Java 11":"j:11","Java 17":"j:17","Java 21":"j:21"})"
                                   << QStringList{"Java 8=j:8", "Java 11=j:11", "Java 17=j:17", "Java 21=j:21"};
        QTest::newRow("values as text") << R"({"z":8,"y":true,"x":null})" << QStringList{"z=8", "y=true", "x="};
        QTest::newRow("a label twice") << R"({"新":"a","旧":"b","新":"c"})" << QStringList{"新=c", "旧=b"};
        QTest::newRow("none offered") << "{}" << QStringList{};
    }
    void runtimeImagesKeepTheirOrder() {
        QFETCH(QString, text);
        QFETCH(QStringList, images);
        const cloud::EggInfo egg = cloud::EggInfo::fromJson(QJsonObject{{"id", 3}, {"dockerImages", text}});
        QVERIFY(egg.dockerImages);
        QStringList seen;
        for (const auto &[label, image] : *egg.dockerImages)
            seen.append(label + '=' + image);
        QCOMPARE(seen, images);
    }

    void unreadableRuntimeImagesFail_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a list") << "[\"Java 8\"]";
        QTest::newRow("cut short") << "{\"Java 8\":\"j";
        QTest::newRow("two objects") << R"({"a":"b"}{"c":"d"})";
    }
    void unreadableRuntimeImagesFail() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(JsonError, cloud::EggInfo::fromJson(QJsonObject{{"dockerImages", text}}));
    }
};

KIVO_TEST(TestOrderedJson)
#include "test_ordered_json.moc"

#include "test_registry.h"

#include "services/game/game_broadcast_packet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <optional>

using namespace kivo;

namespace {
const QString kHost = QStringLiteral("10.1.53.7");
}

Q_DECLARE_METATYPE(std::optional<kivo::GamePacketParseResult>)

// The announcement parser and the chat line of a found world.
class TestGameBroadcastPacket : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("gameId");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<GamePacketParseResult>>("expected");

        using Found = std::optional<GamePacketParseResult>;
        const Found none;
        QTest::newRow("announcement") << "1" << QByteArray("[MOTD]My World[/MOTD][AD]51234[/AD]")
                                      << Found(GamePacketParseResult{"My World", kHost, 51234});
        QTest::newRow("name trimmed, text around the markers")
            << "1" << QByteArray("x[MOTD] \tMy World  [/MOTD]y[AD]25565[/AD]z")
            << Found(GamePacketParseResult{"My World", kHost, 25565});
        QTest::newRow("first of each marker") << "1" << QByteArray("[MOTD]a[/MOTD][AD]1[/AD][MOTD]b[/MOTD][AD]2[/AD]")
                                              << Found(GamePacketParseResult{"a", kHost, 1});
        QTest::newRow("empty name") << "1" << QByteArray("[MOTD][/MOTD][AD]25565[/AD]")
                                    << Found(GamePacketParseResult{"", kHost, 25565});
        QTest::newRow("UTF-8 name") << "1" << QString("[MOTD]我的世界[/MOTD][AD]7[/AD]").toUtf8()
                                    << Found(GamePacketParseResult{"我的世界", kHost, 7});
        QTest::newRow("name marker missing") << "1" << QByteArray("[AD]51234[/AD]") << none;
        QTest::newRow("port marker missing") << "1" << QByteArray("[MOTD]My World[/MOTD]") << none;
        QTest::newRow("closing marker missing") << "1" << QByteArray("[MOTD]My World[AD]1[/AD]") << none;
        QTest::newRow("markers in lower case") << "1" << QByteArray("[motd]w[/motd][ad]1[/ad]") << none;
        QTest::newRow("name across a line break") << "1" << QByteArray("[MOTD]a\nb[/MOTD][AD]1[/AD]") << none;
        QTest::newRow("port not a number") << "1" << QByteArray("[MOTD]w[/MOTD][AD]12a[/AD]") << none;
        QTest::newRow("port empty") << "1" << QByteArray("[MOTD]w[/MOTD][AD][/AD]") << none;
        QTest::newRow("not UTF-8") << "1" << QByteArray("[MOTD]w\xff\xfe[/MOTD][AD]1[/AD]") << none;
        QTest::newRow("another game") << "2" << QByteArray("[MOTD]w[/MOTD][AD]1[/AD]") << none;
    }

    void parse() {
        QFETCH(QString, gameId);
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<GamePacketParseResult>, expected);
        const std::optional<GamePacketParseResult> found = parseGamePacket(gameId, formatPacketData(bytes), kHost);
        QCOMPARE(found.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*found, *expected);
    }

    void notUtf8IsAnErrorText() {
        QVERIFY(formatPacketData(QByteArray("a\xc3")).startsWith(QStringLiteral("数据格式化错误: ")));
        QCOMPARE(formatPacketData(QString("世界").toUtf8()), QStringLiteral("世界"));
    }

    void onlyGameOneHasAnnouncements() {
        const QHash<QString, GameBroadcastConfig> table = gameBroadcastTable();
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.value("1").port, quint16(4445));
        QCOMPARE(table.value("1").multicastAddress, QStringLiteral("224.0.2.60"));
    }

    void messageBytes() {
        const QString expected = QStringLiteral(
            "[{\"insert\":\"我已创建局域网世界【\"},{\"insert\":\"My World\",\"attributes\":{\"bold\":true}},"
            "{\"insert\":\"】，服务器地址：\"},{\"insert\":\"10.1.53.7:51234\",\"attributes\":{\"background\":"
            "\"\x23"
            "FF424242\",\"color\":\"\x23"
            "FFFF9100\",\"bold\":true}},{\"insert\":\"\\n\"}]");
        QCOMPARE(worldMessage({"My World", kHost, 51234}), expected);
    }

    void messageEscapesTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("a\"},{\"insert\":\"x");
        QTest::newRow("backslash") << QStringLiteral("C:\\world\\");
        QTest::newRow("control characters") << QStringLiteral("tab\there\nand\x01");
        QTest::newRow("non-ASCII") << QStringLiteral("我的世界 ✓");
    }

    void messageEscapesTheName() {
        QFETCH(QString, name);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(worldMessage({name, kHost, 1}).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray ops = document.array();
        QCOMPARE(ops.size(), 5);
        QCOMPARE(ops.at(1).toObject().value("insert").toString(), name);
        QCOMPARE(ops.at(3).toObject().value("insert").toString(), QStringLiteral("10.1.53.7:1"));
    }
};

KIVO_TEST(TestGameBroadcastPacket)
#include "test_game_broadcast_packet.moc"

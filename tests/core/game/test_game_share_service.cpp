#include "test_registry.h"

#include "services/game/game_share_service.h"
#include "services/preferences.h"
#include "utils/random_utils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;

class TestGameShareService : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;

    static GameRoomInfo room() {
        GameRoomInfo info;
        info.id = "room-1";
        info.gameRoomName = QStringLiteral("周末开黑");
        info.joinUserTotal = 2;
        info.maxHeadcount = 8;
        info.roomNo = "100001";
        info.roomShareCode = "KV000001";
        return info;
    }

private slots:
    void init() { preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini")); }
    void cleanup() {
        preferences.reset();
        QFile::remove(dir.filePath("prefs.ini"));
    }

    void shareTextHasItsSevenLinesAndMarker() {
        GameShareService share(*preferences, "https://site.test/download");
        const QString text = share.shareText(room(), "aB3x", 2);
        QCOMPARE(text, QStringLiteral("独乐乐不如众乐乐，来柯沃开黑吧\n"
                                      "房间名：周末开黑\n"
                                      "房间人数：2/8\n"
                                      "房间号：100001\n"
                                      "复制本条消息即可快速加入好友房间畅爽联机\n"
                                      "柯沃开黑下载链接:https://site.test/download\n"
                                      "::roomshare:KV000001:aB3x::"));
        // Drawn slogans are always one of the eight, and the text reads back as its own marker.
        for (int i = 0; i < 20; ++i) {
            const QStringList lines = share.shareText(room(), "aB3x").split('\n');
            QCOMPARE(lines.size(), 7);
            QVERIFY(GameShareService::slogans().contains(lines.first()));
            const InviteParse parsed = GameShareService::parseInviteText(lines.join('\n'));
            QVERIFY(parsed.invite);
            QCOMPARE(parsed.invite->shareCode, "KV000001");
            QCOMPARE(parsed.invite->randomStr, "aB3x");
        }
        QCOMPARE(GameShareService::slogans().size(), 8);
    }

    void roomWithoutNameOrNumberLeavesThoseLinesEmpty() {
        GameShareService share(*preferences, "https://site.test");
        GameRoomInfo info = room();
        info.gameRoomName.reset();
        info.roomNo.reset();
        const QStringList lines = share.shareText(info, "zzzz", 0).split('\n');
        QCOMPARE(lines.at(1), QStringLiteral("房间名："));
        QCOMPARE(lines.at(3), QStringLiteral("房间号："));
    }

    void parsesTheMarkerOfTheLastLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shareCode");
        QTest::addColumn<QString>("randomStr");
        QTest::addColumn<QString>("problem");
        const QString noMarker = QStringLiteral("邀请文本格式错误：无法找到分享码");
        const QString badCode = QStringLiteral("邀请文本格式错误：分享码格式不正确");
        QTest::newRow("whole text") << "slogan\n房间名：x\n::roomshare:KV1:ab12::"
                                    << "KV1"
                                    << "ab12" << QString();
        QTest::newRow("one line only") << "::roomshare:KV1:ab12::"
                                       << "KV1"
                                       << "ab12" << QString();
        QTest::newRow("text around the marker") << "x\nsee ::roomshare:KV1:ab12:: now"
                                                << "KV1"
                                                << "ab12" << QString();
        QTest::newRow("first of several markers") << "::roomshare:A:1::::roomshare:B:2::"
                                                  << "A"
                                                  << "1" << QString();
        QTest::newRow("line feed after the marker") << "::roomshare:KV1:ab12::\n" << QString() << QString() << noMarker;
        QTest::newRow("marker on an earlier line")
            << "::roomshare:KV1:ab12::\nplain" << QString() << QString() << noMarker;
        QTest::newRow("unterminated") << "::roomshare:KV1:ab12" << QString() << QString() << noMarker;
        QTest::newRow("upper case") << "::ROOMSHARE:KV1:ab12::" << QString() << QString() << noMarker;
        QTest::newRow("three pieces") << "::roomshare:K:V1:ab12::" << QString() << QString() << badCode;
        QTest::newRow("one piece") << "::roomshare:KV1::" << QString() << QString() << badCode;
    }
    void parsesTheMarkerOfTheLastLine() {
        QFETCH(QString, text);
        QFETCH(QString, shareCode);
        QFETCH(QString, randomStr);
        QFETCH(QString, problem);
        const InviteParse parsed = GameShareService::parseInviteText(text);
        QCOMPARE(parsed.problem, problem);
        QCOMPARE(parsed.invite.has_value(), problem.isEmpty());
        if (parsed.invite) {
            QCOMPARE(parsed.invite->shareCode, shareCode);
            QCOMPARE(parsed.invite->randomStr, randomStr);
        }
    }

    void keepsTheLastRandomPart() {
        {
            GameShareService share(*preferences, {});
            QVERIFY(!share.loadLastShareRandomStr());
            share.saveLastShareRandomStr("Qw9e");
        }
        Preferences reopened(dir.filePath("prefs.ini"));
        QCOMPARE(GameShareService(reopened, {}).loadLastShareRandomStr(), std::optional<QString>("Qw9e"));
        QCOMPARE(reopened.string("last_share_random_str"), "Qw9e");
    }

    void randomPartIsFourLettersOrDigits() {
        const QRegularExpression shape("^[a-zA-Z0-9]{4}$");
        for (int i = 0; i < 50; ++i)
            QVERIFY(shape.match(RandomUtils::generateRandomString()).hasMatch());
    }
};

KIVO_TEST(TestGameShareService)
#include "test_game_share_service.moc"

#include "core/services/fake_signed_in_user.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "repositories/friend_session_repository.h"
#include "services/local/database_service_desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {
// A signed-in session that names its user only when the test says so.
class SlowSession : public QObject, public SignedInUser {
    Q_OBJECT
public:
    QCoro::Task<bool> isLoggedIn() override { co_return true; }
    QCoro::Task<std::optional<QString>> userId() override {
        asked = true;
        co_await qCoro(this, &SlowSession::answer);
        co_return QStringLiteral("10001");
    }
    bool asked = false;

signals:
    void answer();
};
} // namespace

class TestFriendSessionRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> documents;
    FakeSignedInUser user;
    std::unique_ptr<DatabaseServiceDesktop> database;
    std::unique_ptr<FriendSessionRepository> repository;

    QString folder() const { return documents->filePath(QStringLiteral("kivo_db")); }

    static FriendSession session(const QString &id, const QString &title) {
        FriendSession s;
        s.id = id;
        s.type = QStringLiteral("friend");
        s.title = title;
        return s;
    }

    QStringList titles() {
        QStringList out;
        for (const auto &s : await(repository->getAllSessions()))
            out.append(s.title);
        out.sort();
        return out;
    }

private slots:
    void init() {
        documents = std::make_unique<QTemporaryDir>();
        QVERIFY(documents->isValid());
        user.id = QStringLiteral("10001");
        database = std::make_unique<DatabaseServiceDesktop>(user);
        database->setFolder(folder());
        repository = std::make_unique<FriendSessionRepository>(*database);
    }
    void cleanup() {
        repository.reset();
        database.reset();
        documents.reset();
    }

    void roundTripKeepsEveryField() {
        FriendSession full = session(QStringLiteral("s1"), QStringLiteral("阿柯"));
        full.type = QStringLiteral("group");
        full.lastMessage = QStringLiteral("来一局?");
        full.lastTime = QDateTime(QDate(2026, 3, 4), QTime(21, 5, 7, 123));
        full.userId = QStringLiteral("u9");
        full.picture = QStringLiteral("https://img.example/a.png");
        full.userNum = QStringLiteral("3");
        full.online = true;
        const FriendSession bare = session(QStringLiteral("s2"), QString());

        await(repository->saveSessions({full, bare}));
        auto stored = await(repository->getAllSessions());
        QCOMPARE(stored.size(), 2);
        const auto &first = stored[0].id == QStringLiteral("s1") ? stored[0] : stored[1];
        const auto &second = stored[0].id == QStringLiteral("s1") ? stored[1] : stored[0];
        QCOMPARE(first, full);
        QCOMPARE(second, bare);
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("/kivo_db_10001.db")));
    }

    void unparsableLastTimeReadsAsNone() {
        DatabaseRow row = FriendSessionRepository::toRow(session(QStringLiteral("s1"), QStringLiteral("t")));
        row.insert(QStringLiteral("lastTime"), QStringLiteral("not a time"));
        await(database->batchInsert(FriendSessionRepository::kTable, {row}));
        const auto stored = await(repository->getAllSessions());
        QCOMPARE(stored.size(), 1);
        QVERIFY(!stored[0].lastTime.isValid());
    }

    // A row the file holds in another form than the client writes (a program changed it) is left out; the other
    // rows still read.
    void anUnreadableRowIsLeftOutAndTheOthersRead_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("title as bytes") << "title" << QVariant(QByteArray("\xff\xfe"));
        QTest::newRow("id missing") << "id" << QVariant();
        QTest::newRow("type as bytes") << "type" << QVariant(QByteArray("friend"));
    }
    void anUnreadableRowIsLeftOutAndTheOthersRead() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        DatabaseRow bad = FriendSessionRepository::toRow(session(QStringLiteral("s2"), QStringLiteral("b")));
        bad.insert(column, value);
        await(database->batchInsert(
            FriendSessionRepository::kTable,
            {FriendSessionRepository::toRow(session(QStringLiteral("s1"), QStringLiteral("a"))), bad,
             FriendSessionRepository::toRow(session(QStringLiteral("s3"), QStringLiteral("c")))}));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^会话缓存中有1条记录无法读取，已跳过: ")));
        QCOMPARE(titles(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    }

    void emptyListKeepsTheRows() {
        await(repository->saveSessions({session(QStringLiteral("s1"), QStringLiteral("a"))}));
        await(repository->saveSessions({}));
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
    }

    void failedSaveKeepsTheOldRows() {
        await(repository->saveSessions({session(QStringLiteral("s1"), QStringLiteral("old"))}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^保存会话列表失败: ")));
        await(repository->saveSessions(
            {session(QStringLiteral("d"), QStringLiteral("x")), session(QStringLiteral("d"), QStringLiteral("y"))}));
        QCOMPARE(titles(), QStringList{QStringLiteral("old")});
    }

    void saveReplacesEveryRow() {
        await(repository->saveSessions(
            {session(QStringLiteral("s1"), QStringLiteral("a")), session(QStringLiteral("s2"), QStringLiteral("b"))}));
        await(repository->saveSessions({session(QStringLiteral("s3"), QStringLiteral("c"))}));
        QCOMPARE(titles(), QStringList{QStringLiteral("c")});
    }

    void updateAndDeleteTouchOnlyTheirRow() {
        await(repository->saveSessions(
            {session(QStringLiteral("s1"), QStringLiteral("a")), session(QStringLiteral("s2"), QStringLiteral("b"))}));
        FriendSession changed = session(QStringLiteral("s1"), QStringLiteral("a2"));
        changed.online = true;
        await(repository->updateSession(changed));
        await(repository->updateSession(session(QStringLiteral("missing"), QStringLiteral("z"))));
        QCOMPARE(titles(), (QStringList{QStringLiteral("a2"), QStringLiteral("b")}));
        await(repository->deleteSession(QStringLiteral("s2")));
        const auto stored = await(repository->getAllSessions());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0], changed);
    }

    void usersABAKeepTheirOwnRows() {
        await(repository->saveSessions({session(QStringLiteral("s1"), QStringLiteral("of A"))}));
        await(database->dispose());

        user.id = QStringLiteral("B_2");
        QCOMPARE(titles(), QStringList());
        await(repository->saveSessions({session(QStringLiteral("s1"), QStringLiteral("of B"))}));
        await(database->dispose());

        user.id = QStringLiteral("10001");
        QCOMPARE(titles(), QStringList{QStringLiteral("of A")});
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("kivo_db_10001.db"), QStringLiteral("kivo_db_B_2.db")}));
    }

    void signedOutCreatesNothing() {
        user.id.reset();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^获取会话列表失败: ")));
        QCOMPARE(await(repository->getAllSessions()).size(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^保存会话列表失败: ")));
        await(repository->saveSessions({session(QStringLiteral("s1"), QStringLiteral("a"))}));
        QVERIFY(!QFileInfo::exists(folder()));
    }

    // A close (sign-out) while a write still asks who is signed in: the write opens nothing.
    void aCloseDuringTheAutomaticOpenKeepsTheDatabaseClosed() {
        SlowSession slow;
        DatabaseServiceDesktop slowDatabase(slow);
        slowDatabase.setFolder(folder());
        FriendSessionRepository slowRepository(slowDatabase);
        const QList<FriendSession> sessions{session(QStringLiteral("s1"), QStringLiteral("a"))};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^保存会话列表失败: ")));
        auto saving = slowRepository.saveSessions(sessions);
        QTRY_VERIFY(slow.asked);
        await(slowDatabase.close());
        emit slow.answer();
        await(std::move(saving));
        QVERIFY(!await(slowDatabase.openUserId()));
        QVERIFY(!QFileInfo::exists(folder()));
    }

    void unusableUserIdsFailLikeAnUnusableDatabase_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent folder") << QStringLiteral("../evil");
        QTest::newRow("separator") << QStringLiteral("a/b");
        QTest::newRow("empty") << QString();
        QTest::newRow("space") << QStringLiteral("a b");
    }
    void unusableUserIdsFailLikeAnUnusableDatabase() {
        QFETCH(QString, id);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SQLite初始化失败: ")));
        QVERIFY(awaitFailure<DatabaseError>(database->open(id)));
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(!await(database->openUserId()));
    }

    void openingAgainIsHarmless() {
        await(database->initialize());
        await(database->initialize());
        QCOMPARE(await(database->openUserId()), std::optional<QString>(QStringLiteral("10001")));
        await(database->close());
        await(database->close());
        QVERIFY(!await(database->openUserId()));
    }
};

KIVO_TEST(TestFriendSessionRepository)
#include "test_friend_session_repository.moc"

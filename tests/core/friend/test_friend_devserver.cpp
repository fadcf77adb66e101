#include "core/services/fake_signed_in_user.h"
#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/friend/friend_record_api.h"
#include "api/friend/friend_session_api.h"
#include "repositories/friend_session_repository.h"
#include "services/api_service.h"
#include "services/local/database_service_desktop.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Conversations opened with one user, as the profile card's "私信" does, against the development server.
class TestFriendDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;
    QTemporaryDir dir;

    static QStringList listedIds(FriendSessionApi &sessions) {
        QStringList ids;
        for (const FriendSession &s : await(sessions.getSessionList()))
            ids.append(s.id);
        return ids;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void oneUserOpensTheOneToOneConversation() {
        RecordingToasts toasts;
        DevServerAccount demo(origin + "/api");
        ApiService &api = demo.api;
        FakeSignedInUser user;
        user.id = QStringLiteral("10001");
        DatabaseServiceDesktop database(user);
        database.setFolder(dir.filePath("kivo_db"));
        FriendSessionRepository cache(database);
        FriendSessionApi sessions(api, cache);
        FriendRecordApi records(api);

        // A friend: the existing friend conversation, no new row.
        const int listed = int(listedIds(sessions).size());
        const auto withFriend = await(sessions.createGroupSession({QStringLiteral("20001")}));
        QVERIFY(withFriend);
        QCOMPARE(withFriend->type, QStringLiteral("friend"));
        QCOMPARE(withFriend->userId.value_or(QString()), QStringLiteral("20001"));
        QCOMPARE(int(listedIds(sessions).size()), listed);

        // Someone else: a private conversation, the same one when asked again, listed first and writable.
        const auto stranger = await(sessions.createGroupSession({QStringLiteral("20105")}));
        QVERIFY(stranger);
        QCOMPARE(stranger->type, QStringLiteral("private"));
        QCOMPARE(stranger->userId.value_or(QString()), QStringLiteral("20105"));
        QVERIFY(!stranger->title.isEmpty());
        QCOMPARE(await(sessions.createGroupSession({QStringLiteral("20105")}))->id, stranger->id);
        QCOMPARE(listedIds(sessions).value(0), stranger->id);
        QCOMPARE(await(sessions.getSessionItem(stranger->id))->title, stranger->title);
        await(records.sendMessage(QStringLiteral("[{\"insert\":\"你好\\n\"}]"), stranger->id, QStringLiteral("text")));
        QCOMPARE(await(records.getFriendRecords(1, stranger->id)).list.size(), 1);

        // A closed conversation comes back to the list when opened again.
        await(sessions.closeSession(stranger->id));
        QVERIFY(!listedIds(sessions).contains(stranger->id));
        QCOMPARE(await(sessions.createGroupSession({QStringLiteral("20105")}))->id, stranger->id);
        QVERIFY(listedIds(sessions).contains(stranger->id));

        // Two users still make a group.
        const auto group = await(sessions.createGroupSession({QStringLiteral("20001"), QStringLiteral("20002")}));
        QVERIFY(group);
        QCOMPARE(group->type, QStringLiteral("group"));
        QVERIFY(toasts.texts(ToastType::error).isEmpty());
    }
};

KIVO_TEST(TestFriendDevServer)
#include "test_friend_devserver.moc"

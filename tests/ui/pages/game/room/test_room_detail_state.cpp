#include "test_registry.h"

#include "pages/game/room/room_detail_state.h"

#include <QTest>

using namespace kivo;

namespace {

QList<ChatMessage> lines(const QStringList &ids) {
    QList<ChatMessage> out;
    for (const QString &id : ids) {
        ChatMessage line;
        line.id = id;
        out.append(line);
    }
    return out;
}

} // namespace

// Older chat pages load one at a time as the member nears the top. A page that fails is asked for again
// on the next approach, never skipped, and never leaves the chat stuck loading.
class TestRoomDetailState : public QObject {
    Q_OBJECT

private slots:
    void aFailedOlderPageIsAskedForAgain() {
        RoomDetailState state(QStringLiteral("r1"));
        state.takeChatPage(1, lines({"c3", "c2"}), true);
        QVERIFY(state.startLoadMore());
        QCOMPARE(state.chatPage(), 2);
        QVERIFY(!state.startLoadMore()); // one page at a time
        state.chatPageFailed(2);
        QVERIFY(!state.isLoadingMore());
        QCOMPARE(state.chatPage(), 1);
        QVERIFY(state.startLoadMore());
        QCOMPARE(state.chatPage(), 2);
        state.takeChatPage(2, lines({"c1"}), false);
        QVERIFY(!state.isLoadingMore());
        QVERIFY(!state.startLoadMore()); // nothing older is left
        QStringList shown;
        for (const ChatMessage &line : state.messages())
            shown.append(line.id);
        QCOMPARE(shown, (QStringList{"c3", "c2", "c1"}));
    }
};

KIVO_TEST(TestRoomDetailState)
#include "test_room_detail_state.moc"

#include "test_registry.h"

#include "pages/game/rooms/game_rooms_state.h"

#include <QTest>

using namespace kivo;

namespace {

// "r1:Alpha r2:Beta" as rooms; the room number is the id's digits.
QList<GameRoom> roomsOf(const QString &spec) {
    QList<GameRoom> rooms;
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        GameRoom room;
        room.id = part.section(QLatin1Char(':'), 0, 0);
        room.title = part.section(QLatin1Char(':'), 1);
        room.roomNo = QStringLiteral("10") + room.id.mid(1);
        rooms.append(room);
    }
    return rooms;
}

QString shown(const GameRoomsState &state) {
    QStringList out;
    for (const GameRoom &room : state.rooms())
        out.append(room.id + QLatin1Char(':') + room.title);
    return out.join(QLatin1Char(' '));
}

} // namespace

// The list shifts on the server while the member pages through it: a later page may bring rooms
// already shown, which must take their newer state where they stand instead of showing twice.
class TestGameRoomsState : public QObject {
    Q_OBJECT

private slots:
    void nextPageMergesByRoom_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new rooms go last") << "r1:A r2:B"
                                           << "r3:C r4:D"
                                           << ""
                                           << "r1:A r2:B r3:C r4:D";
        QTest::newRow("a shown room is updated in place") << "r1:A r2:B r3:C"
                                                          << "r2:B2 r4:D"
                                                          << ""
                                                          << "r1:A r2:B2 r3:C r4:D";
        QTest::newRow("the search holds for the next page too") << "r1:Alpha r2:alps"
                                                                << "r3:Beta r4:ALPINE r5:x"
                                                                << "alp"
                                                                << "r1:Alpha r2:alps r4:ALPINE";
        QTest::newRow("a room number matches") << "r1:A"
                                               << "r2:B r35:C"
                                               << "1035"
                                               << "r35:C";
    }
    void nextPageMergesByRoom() {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(QString, needle);
        QFETCH(QString, expected);
        GameRoomsState state(QStringLiteral("7"));
        state.takeFirstPage(roomsOf(first), true, needle);
        state.takeNextPage(2, roomsOf(next), false, needle);
        QCOMPARE(shown(state), expected);
        QCOMPARE(state.currentPage(), 2);
        QVERIFY(!state.hasMore());
    }
};

KIVO_TEST(TestGameRoomsState)
#include "test_game_rooms_state.moc"

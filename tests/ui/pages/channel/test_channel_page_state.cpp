#include "test_registry.h"

#include "pages/channel/channel_page_state.h"

#include <QTest>

using namespace kivo;

namespace {

// "g1:c1|g2:c2,c3" as a server's tree.
Channel tree(const QString &spec) {
    Channel channel;
    channel.id = QStringLiteral("s1");
    channel.isExist = true;
    QList<ChannelGroup> groups;
    for (const QString &part : spec.split(QLatin1Char('|'))) {
        ChannelGroup group;
        group.id = part.section(QLatin1Char(':'), 0, 0);
        group.name = group.id;
        for (const QString &son : part.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            group.channelSons.append({son, group.id, son, QStringLiteral("text"), std::nullopt, std::nullopt});
        groups.append(group);
    }
    channel.channelGroups = groups;
    return channel;
}

QString order(const ChannelPageState &state) {
    QStringList groups;
    for (const ChannelGroup &group : state.channel()->channelGroups.value_or(QList<ChannelGroup>())) {
        QStringList sons;
        for (const ChannelSon &son : group.channelSons)
            sons.append(son.id);
        groups.append(group.id + QLatin1Char(':') + sons.join(QLatin1Char(',')));
    }
    return groups.join(QLatin1Char('|'));
}

} // namespace

// A drop is applied to the tree by the indices the drag view reports; indices that name nothing
// leave the tree as it was and report that nothing moved, so no order is posted.
class TestChannelPageState : public QObject {
    Q_OBJECT

private slots:
    void drops_data() {
        QTest::addColumn<QList<int>>("move"); // {oldItem, oldList, newItem, newList}, or {oldList, newList}
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("order");
        const QString start = QStringLiteral("g1:c1|g2:c2,c3|g3:");
        QTest::newRow("channel into an empty group") << QList<int>{0, 1, 0, 2} << true << "g1:c1|g2:c3|g3:c2";
        QTest::newRow("channel past the end lands last") << QList<int>{0, 0, 9, 1} << true << "g1:|g2:c2,c3,c1|g3:";
        QTest::newRow("channel before the start lands first")
            << QList<int>{1, 1, -3, 0} << true << "g1:c3,c1|g2:c2|g3:";
        QTest::newRow("channel from a group that is not there") << QList<int>{0, 5, 0, 1} << false << start;
        QTest::newRow("channel to a group that is not there") << QList<int>{0, 1, 0, -1} << false << start;
        QTest::newRow("channel that is not there") << QList<int>{2, 1, 0, 0} << false << start;
        QTest::newRow("group past the end lands last") << QList<int>{0, 7} << true << "g2:c2,c3|g3:|g1:c1";
        QTest::newRow("group that is not there") << QList<int>{3, 0} << false << start;
    }
    void drops() {
        QFETCH(QList<int>, move);
        QFETCH(bool, moved);
        QFETCH(QString, order);
        ChannelPageState state;
        state.takeChannel(tree(QStringLiteral("g1:c1|g2:c2,c3|g3:")));
        const bool result = move.size() == 4 ? state.moveChannel(move[0], move[1], move[2], move[3])
                                             : state.moveGroup(move[0], move[1]);
        QCOMPARE(result, moved);
        QCOMPARE(::order(state), order);
    }

    void nothingMovesBeforeATreeArrives() {
        ChannelPageState state;
        QVERIFY(!state.moveChannel(0, 0, 0, 0));
        QVERIFY(!state.moveGroup(0, 0));
    }
};

KIVO_TEST(TestChannelPageState)
#include "test_channel_page_state.moc"

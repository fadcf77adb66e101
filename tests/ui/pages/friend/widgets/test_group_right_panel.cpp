#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/friend/friend_tab_fixture.h"

#include "api/friend/friend_session_api.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "views/paged_row_list.h"
#include "views/user_avatar.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kMembersPath = QStringLiteral("/friendSession/getGroupUsers");

QJsonObject member(int n) {
    return {{"role", QJsonValue::Null},
            {"userId", QStringLiteral("u%1").arg(n)},
            {"nickname", QStringLiteral("成员%1").arg(n)},
            {"nicknameCode", QStringLiteral("%1").arg(1000 + n)},
            {"online", n % 2 == 0}};
}

// Pages of 20 out of `total` members; `failPage` answers with an error.
FakeHandler members(int total, int failPage = 0, int delayMs = 0) {
    return [=](const RecordedRequest &r) {
        const int page = r.query.queryItemValue("currentPage").toInt();
        const int size = r.query.queryItemValue("pageSize").toInt();
        if (page == failPage)
            return FakeReply::fail(500, QStringLiteral("出错了"));
        QJsonArray list;
        for (int n = (page - 1) * size + 1; n <= qMin(total, page * size); ++n)
            list.append(member(n));
        return FakeReply::ok(QJsonObject{{"list", list}, {"isNested", page * size < total}}).withDelay(delayMs);
    };
}

FriendSession group() {
    FriendSession session;
    session.id = QStringLiteral("g1");
    session.type = QStringLiteral("group");
    session.title = QStringLiteral("周末开黑群");
    return session;
}

} // namespace

// The member panel of a group conversation against the fake server.
class TestGroupRightPanel : public QObject {
    Q_OBJECT

    FriendTabFixture<GroupRightPanel> tab;
    QPointer<GroupRightPanel> &panel = tab.page;

    void makePanel(int height = 400) {
        panel = new GroupRightPanel(group(), FriendSessionApi(tab.api(), tab.signedIn.core().friendSessions), nullptr,
                                    tab.kit->window.get());
        panel->setGeometry(0, 0, 250, height);
        panel->show();
    }
    void scrollToEnd() {
        QScrollBar *bar = panel->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void loadsPagesWhileMoreFollow_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::newRow("one page") << 12 << false;
        QTest::newRow("two pages") << 27 << true;
    }
    void loadsPagesWhileMoreFollow() {
        QFETCH(int, total);
        QFETCH(bool, moreAfterFirst);
        tab.server().setHandler("GET", kMembersPath, members(total));
        makePanel();
        QVERIFY(panel->list()->spinnerRow()->isVisibleTo(panel));
        QTRY_VERIFY(!panel->isBusy());
        QCOMPARE(panel->members().size(), qMin(total, 20));
        QCOMPARE(panel->list()->spinnerRow()->isVisibleTo(panel), moreAfterFirst);
        const auto first = tab.server().lastRequest(kMembersPath);
        QCOMPARE(first->query.queryItemValue("sessionId"), QStringLiteral("g1"));
        QCOMPARE(first->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(first->query.queryItemValue("pageSize"), QStringLiteral("20"));
        FriendRow *row = panel->row(QStringLiteral("u2"));
        QVERIFY(row);
        QCOMPARE(row->name(), QStringLiteral("成员2"));
        QCOMPARE(row->subtitle(), QStringLiteral("1002"));
        QCOMPARE(row->avatar()->isOnline(), std::optional<bool>(true));
        if (!moreAfterFirst)
            return;
        scrollToEnd();
        QTRY_COMPARE(panel->members().size(), total);
        QCOMPARE(panel->pageNumber(), 2);
        QVERIFY(!panel->hasMore());
        QVERIFY(!panel->list()->spinnerRow()->isVisibleTo(panel));
        QCOMPARE(tab.server().requestCount(kMembersPath), 2);
    }

    void failedPageKeepsTheMembersAndIsAskedAgain() {
        tab.server().setHandler("GET", kMembersPath, members(30, 2));
        makePanel();
        QTRY_COMPARE(panel->members().size(), 20);
        scrollToEnd();
        QTRY_COMPARE(tab.server().requestCount(kMembersPath), 2);
        QTRY_VERIFY(!panel->isBusy());
        QCOMPARE(panel->members().size(), 20);
        QCOMPARE(panel->pageNumber(), 1);
        tab.server().setHandler("GET", kMembersPath, members(30));
        panel->loadMore();
        QTRY_COMPARE(panel->members().size(), 30);
        QCOMPARE(tab.server().lastRequest(kMembersPath)->query.queryItemValue("currentPage"), QStringLiteral("2"));
    }

    void aTallPanelLoadsUntilItCanScroll_data() {
        QTest::addColumn<int>("failPage");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("requests");
        QTest::newRow("second page fills it") << 0 << 40 << 2;
        QTest::newRow("second page fails") << 2 << 20 << 2;
    }
    void aTallPanelLoadsUntilItCanScroll() {
        QFETCH(int, failPage);
        QFETCH(int, shown);
        QFETCH(int, requests);
        tab.server().setHandler("GET", kMembersPath, members(47, failPage));
        makePanel(1200);
        QTRY_COMPARE(tab.server().requestCount(kMembersPath), requests);
        QTRY_VERIFY(!panel->isBusy());
        QCOMPARE(panel->members().size(), shown);
        // Nothing more is asked by itself once the rows fill the panel or stop growing.
        QCoreApplication::processEvents();
        QVERIFY(!panel->isBusy());
        QCOMPARE(tab.server().requestCount(kMembersPath), requests);
    }

    void refreshStartsAgainAndWaitsForARunningLoad() {
        tab.server().setHandler("GET", kMembersPath, members(27, 0, 200));
        makePanel();
        // The first load is running: refresh does nothing.
        await(panel->refresh());
        QTRY_VERIFY(!panel->isBusy());
        QCOMPARE(tab.server().requestCount(kMembersPath), 1);
        scrollToEnd();
        QTRY_COMPARE(panel->members().size(), 27);
        tab.server().setHandler("GET", kMembersPath, members(3));
        await(panel->refresh());
        QCOMPARE(panel->members().size(), 3);
        QCOMPARE(panel->pageNumber(), 1);
        QVERIFY(!panel->row(QStringLiteral("u4")));
    }
};

KIVO_TEST(TestGroupRightPanel)
#include "test_group_right_panel.moc"

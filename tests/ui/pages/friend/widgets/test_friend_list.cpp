#include "test_registry.h"
#include "ui/pages/friend/friend_tab_fixture.h"

#include "api/friend/friend_relation_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/loading/invite_friend_list_skeleton.h"
#include "views/paged_row_list.h"
#include "views/user_avatar.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kFriendListFriendsPath = QStringLiteral("/friendRelation/friendPage");

QJsonObject friendListFriendJson(const QString &name) {
    return {{"sessionId", "s-" + name}, {"userId", "u-" + name}, {"nickname", name}, {"nicknameCode", "07"}};
}

QStringList friendListNumbered(const QString &prefix, int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

// Friends whose names contain the keyword, in pages of the asked size; `failPage` answers with an error.
FakeHandler friendsReply(const QStringList &names, int failPage = 0) {
    return [=](const RecordedRequest &r) {
        const QString keyword = r.query.queryItemValue("keyword");
        const int page = r.query.queryItemValue("currentPage").toInt();
        const int size = r.query.queryItemValue("pageSize").toInt();
        if (page == failPage)
            return FakeReply::fail(500, QStringLiteral("出错了"));
        QStringList matching;
        for (const QString &name : names)
            if (name.contains(keyword))
                matching.append(name);
        QJsonArray list;
        for (qsizetype i = qsizetype(page - 1) * size; i < qMin(matching.size(), qsizetype(page) * size); ++i)
            list.append(friendListFriendJson(matching.at(i)));
        return FakeReply::ok(QJsonObject{{"list", list}, {"isNested", page * size < matching.size()}});
    };
}

} // namespace

// The invitation dialogs' friend picker against the fake server.
class TestFriendList : public QObject {
    Q_OBJECT

    FriendTabFixture<FriendList> tab;
    QPointer<FriendList> &list = tab.page;

    void makeList() {
        list = new FriendList(FriendRelationApi(tab.api()), nullptr, tab.kit->window.get());
        list->setGeometry(0, 0, 420, 480);
        list->show();
    }
    void type(const QString &text) {
        // One change per character, as typing makes them.
        list->searchField()->clear();
        for (const QChar c : text)
            list->searchField()->insert(QString(c));
    }
    void scrollToEnd() {
        QScrollBar *bar = list->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void firstPageReplacesThePlaceholder() {
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply({"阿柯", "小雨"}));
        makeList();
        QCOMPARE(list->currentBody(), list->skeleton());
        QCOMPARE(list->skeleton()->rows(), 8);
        QTRY_VERIFY(!list->isFirstLoad());
        QCOMPARE(list->currentBody(), list->list());
        const auto request = tab.server().lastRequest(kFriendListFriendsPath);
        QCOMPARE(request->query.queryItemValue("pageSize"), QStringLiteral("20"));
        QVERIFY(!request->query.hasQueryItem("keyword"));
        FriendRow *row = list->row("s-小雨");
        QVERIFY(row);
        QCOMPARE(row->name(), QStringLiteral("小雨"));
        QCOMPARE(row->subtitle(), QStringLiteral("#07"));
        QCOMPARE(row->avatar()->isOnline(), std::nullopt);
        QCOMPARE(list->inviteButton("s-小雨")->options().text, QStringLiteral("邀请"));
        QVERIFY(!list->hasMore());
    }

    void searchReloadsFromTheFirstPage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keyword"); // empty: none sent
        QTest::addColumn<int>("shown");
        QTest::newRow("two letters") << "甲1"
                                     << "甲1" << 11;
        QTest::newRow("cleared") << ""
                                 << "" << 20;
    }
    void searchReloadsFromTheFirstPage() {
        QFETCH(QString, typed);
        QFETCH(QString, keyword);
        QFETCH(int, shown);
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply(friendListNumbered("甲", 25)));
        makeList();
        QTRY_VERIFY(!list->isLoading());
        scrollToEnd();
        QTRY_COMPARE(list->friends().size(), 25);
        type(QStringLiteral("x"));
        type(typed);
        QCOMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
        QTRY_COMPARE(tab.server().requestCount(kFriendListFriendsPath), 3);
        QTRY_VERIFY(!list->isLoading());
        const auto request = tab.server().lastRequest(kFriendListFriendsPath);
        QCOMPARE(request->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(request->query.queryItemValue("keyword"), keyword);
        QCOMPARE(request->query.hasQueryItem("keyword"), !keyword.isEmpty());
        QCOMPARE(list->friends().size(), shown);
        QCOMPARE(list->pageNumber(), 2);
        QCOMPARE(tab.server().requestCount(kFriendListFriendsPath), 3);
    }

    void caretAndSelectionMovesSearchAgain_data() {
        QTest::addColumn<bool>("select");
        QTest::newRow("caret") << false;
        QTest::newRow("selection") << true;
    }
    void caretAndSelectionMovesSearchAgain() {
        QFETCH(bool, select);
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply(friendListNumbered("甲", 25)));
        makeList();
        type(QStringLiteral("甲1"));
        QTRY_COMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
        QTRY_VERIFY(!list->isLoading());
        if (select)
            list->searchField()->setSelection(2, -1);
        else
            list->searchField()->setCursorPosition(0);
        QCOMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
        QTRY_COMPARE(tab.server().requestCount(kFriendListFriendsPath), 3);
        const auto request = tab.server().lastRequest(kFriendListFriendsPath);
        QCOMPARE(request->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(request->query.queryItemValue("keyword"), QStringLiteral("甲1"));
    }

    void pagingEndsOnAShortPage() {
        // Exactly 20 keeps paging open; the empty page after it ends it and changes nothing.
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply(friendListNumbered("乙", 20)));
        makeList();
        QTRY_COMPARE(list->friends().size(), 20);
        QVERIFY(list->hasMore());
        scrollToEnd();
        QTRY_VERIFY(!list->hasMore());
        QCOMPARE(tab.server().lastRequest(kFriendListFriendsPath)->query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
        QCOMPARE(list->friends().size(), 20);
        list->loadMore();
        QCOMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
    }

    void aFailedPageIsAskedForAgain() {
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply(friendListNumbered("丙", 30), 2));
        makeList();
        QTRY_COMPARE(list->friends().size(), 20);
        scrollToEnd();
        QTRY_COMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
        QTRY_VERIFY(!list->isLoading());
        QCOMPARE(list->friends().size(), 20);
        QCOMPARE(list->pageNumber(), 2);
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply(friendListNumbered("丙", 30)));
        list->loadMore();
        QTRY_COMPARE(list->friends().size(), 30);
        QCOMPARE(tab.server().lastRequest(kFriendListFriendsPath)->query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
    }

    void rowsShowTheOwnersState_data() {
        QTest::addColumn<bool>("invited");
        QTest::addColumn<bool>("inviting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pressable");
        QTest::newRow("neither") << false << false << "邀请" << true;
        QTest::newRow("inviting") << false << true << "邀请" << false;
        QTest::newRow("invited") << true << false << "已邀请" << false;
        QTest::newRow("both") << true << true << "已邀请" << false;
    }
    void rowsShowTheOwnersState() {
        QFETCH(bool, invited);
        QFETCH(bool, inviting);
        QFETCH(QString, text);
        QFETCH(bool, pressable);
        tab.server().setHandler("GET", kFriendListFriendsPath, friendsReply({"阿柯", "小雨"}));
        makeList();
        QTRY_VERIFY(list->inviteButton("s-阿柯"));
        QSignalSpy asked(list.data(), &FriendList::inviteRequested);
        const QSet<QString> mine{"s-阿柯"};
        list->setInvitationState(invited ? mine : QSet<QString>(), inviting ? mine : QSet<QString>());
        AppButton *button = list->inviteButton("s-阿柯");
        QCOMPARE(button->options().text, text);
        QCOMPARE(button->options().isLoading, inviting);
        QCOMPARE(button->isActive(), pressable);
        // The whole text fits whatever the state.
        QVERIFY(button->width() >= button->sizeHint().width());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked.size(), pressable ? 1 : 0);
        if (pressable)
            QCOMPARE(asked.first().first().value<FriendInfo>().userId, QStringLiteral("u-阿柯"));
        QCOMPARE(list->inviteButton("s-小雨")->options().text, QStringLiteral("邀请"));
        QVERIFY(list->inviteButton("s-小雨")->isActive());
    }

    void aSearchDuringALoadIsKeptAndNeverMixed() {
        // The first page answers late, after the search typed meanwhile has started.
        const QStringList names = friendListNumbered("甲", 20) + QStringList{"乙1"};
        tab.server().setHandler("GET", kFriendListFriendsPath, [names](const RecordedRequest &r) {
            const bool searching = r.query.hasQueryItem("keyword");
            return friendsReply(names)(r).withDelay(searching ? 1000 : 900);
        });
        makeList();
        type(QStringLiteral("乙"));
        QSet<QString> seen;
        bool idleWithoutFriends = false;
        const auto settled = [&] {
            for (const FriendInfo &f : list->friends())
                seen.insert(f.nickname);
            idleWithoutFriends |= list->friends().isEmpty() && !list->isLoading();
            return !list->friends().isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(seen, QSet<QString>{"乙1"});
        QVERIFY(!idleWithoutFriends);
        QCOMPARE(list->keyword(), QStringLiteral("乙"));
        QVERIFY(!list->isLoading());
        QCOMPARE(tab.server().requestCount(kFriendListFriendsPath), 2);
    }
};

KIVO_TEST(TestFriendList)
#include "test_friend_list.moc"

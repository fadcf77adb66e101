#include "friend_tab_fixture.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/friend/all/all_friend_page.h"
#include "pages/friend/online/online_friend_page.h"
#include "pages/friend/widgets/friend_card.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "views/load_error_view.h"
#include "views/user_avatar.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject friendJson(int n, const QJsonValue &online = QJsonValue::Undefined, const QString &userId = {}) {
    QJsonObject o{{"sessionId", QStringLiteral("s%1").arg(n)},
                  {"userId", userId.isEmpty() ? QStringLiteral("u%1").arg(n) : userId},
                  {"nickname", QStringLiteral("好友%1").arg(n)},
                  {"nicknameCode", QStringLiteral("%1").arg(n)},
                  {"headPortrait", ""}};
    if (!online.isUndefined())
        o.insert("isOnline", online);
    return o;
}
QJsonObject friendInfoPagePageJson(int from, int count, bool nested) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(friendJson(from + i, true));
    return {{"list", list}, {"isNested", nested}};
}
} // namespace

// The online and all-friends tabs against the fake server.
class TestFriendInfoPage : public QObject {
    Q_OBJECT

    FriendTabFixture<FriendGridPage> tab;
    SignedInFixture &fixture = tab.signedIn;
    QPointer<FriendGridPage> &page = tab.page;
    std::unique_ptr<ExtraNavigator> navigator;

    static QString pathOf(bool online) {
        return online ? QStringLiteral("/friendRelation/friendOnlinePage")
                      : QStringLiteral("/friendRelation/friendPage");
    }
    FriendGridPage *makePage(bool online, QSize size = QSize(800, 600)) {
        FriendRelationApi api(fixture.core().api);
        if (online)
            page = new OnlineFriendPage(api, *navigator, fixture.services().toaster, nullptr, tab.kit->window.get());
        else
            page = new AllFriendPage(api, *navigator, fixture.services().toaster, nullptr, tab.kit->window.get());
        page->setGeometry(QRect(QPoint(0, 0), size));
        page->show();
        page->lower();
        return page;
    }
    static QWidget *button(FriendCard *card, const QString &name) { return card->findChild<QWidget *>(name); }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() {
        tab.init();
        navigator = std::make_unique<ExtraNavigator>();
    }
    void cleanup() {
        navigator.reset();
        tab.cleanup();
    }
    void cleanupTestCase() { tab.tearDown(); }

    void columns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("skeleton");
        QTest::newRow("250") << 250 << 1 << 1;
        QTest::newRow("372") << 372 << 1 << 1;
        QTest::newRow("373") << 373 << 2 << 1;
        QTest::newRow("520") << 520 << 2 << 2;
        QTest::newRow("676") << 676 << 2 << 2;
        QTest::newRow("800") << 800 << 3 << 3;
        QTest::newRow("1200") << 1200 << 4 << 3;
    }
    void columns() {
        QFETCH(int, width);
        QFETCH(int, grid);
        QFETCH(int, skeleton);
        QCOMPARE(FriendGridPage::gridColumns(width), grid);
        QCOMPARE(FriendGridPage::skeletonColumns(width), skeleton);
    }

    void tilesShareTheWidth() {
        fixture.server.setReply("GET", pathOf(false), FakeReply::ok(friendInfoPagePageJson(1, 5, false)));
        // 676 px inside the 16 px margins, no scroll bar needed: two columns.
        makePage(false, QSize(676 + 32, 600));
        QTRY_COMPARE(page->cards().size(), 5);
        QCOMPARE(page->columnCount(), 2);
        FriendCard *first = page->cards().at(0);
        FriendCard *second = page->cards().at(1);
        QCOMPARE(first->width(), (676 - 12) / 2);
        QCOMPARE(first->height(), first->width() / 4);
        QCOMPARE(second->x() - first->x(), first->width() + 12);
        QCOMPARE(page->cards().at(2)->y(), first->y() + first->height() + 12);
    }

    void placeholderThenContent_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("online, empty") << true << 0 << "当前没有在线好友";
        QTest::newRow("all, empty") << false << 0 << "您还没有添加任何好友";
        QTest::newRow("online, three") << true << 3 << "";
    }
    void placeholderThenContent() {
        QFETCH(bool, online);
        QFETCH(int, count);
        QFETCH(QString, emptyText);
        fixture.server.setReply("GET", pathOf(online),
                                FakeReply::ok(friendInfoPagePageJson(1, count, false)).withDelay(300));
        makePage(online);
        QCOMPARE(page->currentBody(), page->skeleton());
        QCOMPARE(page->skeleton()->columns(), 3);
        QCOMPARE(page->skeleton()->rows(), 4);
        QTRY_VERIFY(!page->isLoading());
        const auto request = fixture.server.lastRequest(pathOf(online));
        QVERIFY(request);
        QCOMPARE(request->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(request->query.queryItemValue("pageSize"), QStringLiteral("50"));
        if (count == 0) {
            QCOMPARE(page->currentBody(), page->emptyView());
            QVERIFY(page->emptyView()->findChild<QLabel *>("friendEmptyText"));
            QCOMPARE(page->emptyView()->findChild<QLabel *>("friendEmptyText")->text(), emptyText);
        } else {
            QCOMPARE(page->currentBody(), page->scrollArea());
            QCOMPARE(page->cards().size(), count);
        }
    }

    // A failed first load is no "no friends": it says so and offers a retry that loads.
    void failedFirstLoadOffersARetry() {
        fixture.server.setReply("GET", pathOf(true), FakeReply::fail(500, QStringLiteral("出错了")));
        makePage(true);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->currentBody(), page->errorView());
        fixture.server.setReply("GET", pathOf(true),
                                FakeReply::ok(QJsonObject{{"list", QJsonArray{friendJson(1, true)}}}));
        QTest::mouseClick(page->errorView()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->cards().size(), 1);
        QVERIFY(page->currentBody() != page->errorView());
    }

    void statusAndDot_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QJsonValue>("isOnline");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("dot"); // -1 none, 0 offline, 1 online
        QTest::newRow("online tab") << true << QJsonValue(false) << "在线" << 1;
        QTest::newRow("all, online") << false << QJsonValue(true) << "在线" << 1;
        QTest::newRow("all, offline") << false << QJsonValue(false) << "离线" << 0;
        QTest::newRow("all, unknown") << false << QJsonValue(QJsonValue::Null) << "离线" << -1;
    }
    void statusAndDot() {
        QFETCH(bool, online);
        QFETCH(QJsonValue, isOnline);
        QFETCH(QString, status);
        QFETCH(int, dot);
        fixture.server.setReply("GET", pathOf(online),
                                FakeReply::ok(QJsonObject{{"list", QJsonArray{friendJson(1, isOnline)}}}));
        makePage(online);
        QTRY_COMPARE(page->cards().size(), 1);
        FriendCard *card = page->cards().first();
        QCOMPARE(card->name(), QStringLiteral("好友1"));
        QCOMPARE(card->status(), status);
        const std::optional<bool> expected = dot < 0 ? std::nullopt : std::optional<bool>(dot == 1);
        QCOMPARE(card->avatar()->isOnline(), expected);
    }

    void pagingFollowsTheScroll_data() {
        QTest::addColumn<bool>("failFirst"); // the second page fails once, then is asked again
        QTest::newRow("straight") << false;
        QTest::newRow("a failed page is asked again") << true;
    }
    void pagingFollowsTheScroll() {
        QFETCH(bool, failFirst);
        int secondPageCalls = 0;
        fixture.server.setHandler("GET", pathOf(false), [&](const RecordedRequest &r) {
            const int n = r.query.queryItemValue("currentPage").toInt();
            if (n == 1)
                return FakeReply::ok(friendInfoPagePageJson(1, 50, true));
            if (n == 2 && failFirst && secondPageCalls++ == 0)
                return FakeReply::fail(500, QStringLiteral("出错了"));
            if (n == 2)
                return FakeReply::ok(friendInfoPagePageJson(51, 50, true)).withDelay(200);
            return FakeReply::ok(friendInfoPagePageJson(101, 49, true));
        });
        makePage(false);
        QTRY_COMPARE(page->cards().size(), 50);
        QVERIFY(page->hasMore());
        QCOMPARE(fixture.server.requestCount(pathOf(false)), 1);
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        if (failFirst) {
            bar->setValue(bar->maximum());
            QTRY_COMPARE(fixture.server.requestCount(pathOf(false)), 2);
            QTRY_VERIFY(!page->isLoadingMore());
            QCOMPARE(page->pageNumber(), 1);
            QCOMPARE(page->cards().size(), 50);
            bar->setValue(0);
        }
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page->isLoadingMore());
        QVERIFY(page->spinnerCell()->isVisible());
        // Scrolling while a page loads asks for nothing more.
        bar->setValue(bar->maximum() - 1);
        QTRY_COMPARE(page->cards().size(), 100);
        QVERIFY(!page->spinnerCell()->isVisible());
        QCOMPARE(page->pageNumber(), 2);
        QVERIFY(page->hasMore()); // a page of exactly 50 keeps paging
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page->cards().size(), 149);
        QVERIFY(!page->hasMore()); // 49 ends it, isNested notwithstanding
        const int asked = fixture.server.requestCount(pathOf(false));
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QVERIFY(!page->isLoadingMore());
        QCOMPARE(fixture.server.requestCount(pathOf(false)), asked);
        QCOMPARE(fixture.server.requests(pathOf(false)).last().query.queryItemValue("currentPage"),
                 QStringLiteral("3"));
    }

    void messageButtonOpensTheConversation() {
        fixture.server.setReply("GET", pathOf(true), FakeReply::ok(friendInfoPagePageJson(1, 2, false)));
        makePage(true);
        QTRY_COMPARE(page->cards().size(), 2);
        QWidget *message = button(page->cards().at(1), QStringLiteral("发送消息"));
        QVERIFY(message);
        QTest::mouseClick(message, Qt::LeftButton);
        QCOMPARE(navigator->paths, QStringList{"/friend/session-item/s2"});
        QVERIFY(!navigator->extras.last().isValid());
    }

    void removalTakesEveryEntryOfTheUser_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }
    void removalTakesEveryEntryOfTheUser() {
        QFETCH(bool, fails);
        RecordingToasts toasts;
        const QJsonArray list{friendJson(1, true, "u?x"), friendJson(2, true), friendJson(3, true, "u?x")};
        fixture.server.setReply("GET", pathOf(false), FakeReply::ok(QJsonObject{{"list", list}}));
        fixture.server.setReply("POST", "/friendRelation/deleteFriend/*",
                                fails ? FakeReply::fail(500, QStringLiteral("删除失败")) : FakeReply::ok());
        makePage(false);
        QTRY_COMPARE(page->cards().size(), 3);
        QTest::mouseClick(button(page->cards().at(0), QStringLiteral("删除好友")), Qt::LeftButton);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = tab.openDialog<ConfirmDialog>()) != nullptr);
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确定要删除好友：好友1 吗？"));
        dialog->confirm();
        QTRY_COMPARE(fixture.server.requestCount("/friendRelation/deleteFriend/u?x"), 1);
        if (fails) {
            QTRY_VERIFY(!dialog->isBusy());
            QVERIFY(tab.openDialog<ConfirmDialog>() == dialog);
            QCOMPARE(page->cards().size(), 3);
            return;
        }
        QTRY_COMPARE(page->cards().size(), 1);
        QCOMPARE(page->cards().first()->name(), QStringLiteral("好友2"));
        QCOMPARE(page->friends().first().userId, QStringLiteral("u2"));
        QCOMPARE(toasts.texts(ToastType::success), QStringList{"成功删除好友: 好友1"});
        QTRY_VERIFY(tab.openDialog<ConfirmDialog>() == nullptr);
        QCOMPARE(fixture.server.requestCount(pathOf(false)), 1); // nothing reloaded
    }
};

KIVO_TEST(TestFriendInfoPage)
#include "test_friend_info_page.moc"

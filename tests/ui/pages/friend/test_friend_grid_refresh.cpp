#include "friend_tab_fixture.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "api/friend/friend_relation_api.h"
#include "models/friend_relation.h"
#include "models/pagination.h"
#include "pages/friend/friend_grid_page.h"

#include <QList>
#include <QPointer>
#include <QTest>
#include <memory>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

// One page request the test answers by hand.
class PendingPage : public QObject {
    Q_OBJECT
public:
    explicit PendingPage(int number) : number(number) {}
    const int number;

    void answer(int from, int count) {
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(from + i);
            reply.list.append(FriendInfo{QStringLiteral("s") + n, QStringLiteral("u") + n, n, n, std::nullopt, true});
        }
        reply.isNested = true;
        emit released();
    }
    void fail() {
        failed = true;
        emit released();
    }

    PaginationResult<FriendInfo> reply;
    bool failed = false;

signals:
    void released();
};

// A friends grid whose pages arrive only when the test releases them.
class GatedFriendPage : public FriendGridPage {
public:
    GatedFriendPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, QWidget *parent)
        : FriendGridPage(std::move(api), navigator, toasts, nullptr, Look{}, parent) {
        start();
    }

    std::vector<std::unique_ptr<PendingPage>> pending;

protected:
    QCoro::Task<PaginationResult<FriendInfo>> request(FriendRelationApi, PaginationParams page) override {
        pending.push_back(std::make_unique<PendingPage>(page.currentPage));
        PendingPage *asked = pending.back().get();
        co_await qCoro(asked, &PendingPage::released);
        if (asked->failed)
            throw std::runtime_error("page failed");
        co_return asked->reply;
    }
    QString statusText(const FriendInfo &) const override { return {}; }
    std::optional<bool> onlineMark(const FriendInfo &info) const override { return info.isOnline; }
};

} // namespace

// A refresh while the next page loads: the older page's reply, success or failure, no longer counts.
class TestFriendGridRefresh : public QObject {
    Q_OBJECT

    FriendTabFixture<FriendGridPage> tab;
    std::unique_ptr<ExtraNavigator> navigator;

private slots:
    void initTestCase() { tab.setUp(); }
    void init() {
        tab.init();
        navigator = std::make_unique<ExtraNavigator>();
    }
    void cleanup() {
        tab.cleanup();
        navigator.reset();
    }
    void cleanupTestCase() { tab.tearDown(); }

    void staleNextPageIsDropped_data() {
        QTest::addColumn<bool>("staleFails");
        QTest::newRow("the stale page arrives") << false;
        QTest::newRow("the stale page fails") << true;
    }
    void staleNextPageIsDropped() {
        QFETCH(bool, staleFails);
        auto *page = new GatedFriendPage(FriendRelationApi(tab.api()), *navigator, tab.signedIn.services().toaster,
                                         tab.kit->window.get());
        tab.page = page;
        page->resize(800, 600);
        page->show();
        QCOMPARE(page->pending.size(), size_t(1));
        page->pending[0]->answer(1, FriendGridPage::kPageSize);
        QTRY_COMPARE(page->cards().size(), FriendGridPage::kPageSize);

        page->loadMore();
        QCOMPARE(page->pending.size(), size_t(2));
        QCOMPARE(page->pending[1]->number, 2);
        page->refresh();
        QCOMPARE(page->pending.size(), size_t(3));
        QCOMPARE(page->pending[2]->number, 1);
        QVERIFY(!page->isLoadingMore());
        page->pending[2]->answer(1, FriendGridPage::kPageSize);
        QTRY_VERIFY(!page->isLoading());

        if (staleFails)
            page->pending[1]->fail();
        else
            page->pending[1]->answer(FriendGridPage::kPageSize + 1, FriendGridPage::kPageSize);
        QCOMPARE(page->cards().size(), FriendGridPage::kPageSize);
        QCOMPARE(page->pageNumber(), 1);
        QVERIFY(!page->isLoadingMore());

        // Paging goes on from the refreshed first page.
        page->loadMore();
        QCOMPARE(page->pending.size(), size_t(4));
        QCOMPARE(page->pending[3]->number, 2);
        page->pending[3]->answer(FriendGridPage::kPageSize + 1, FriendGridPage::kPageSize);
        QTRY_COMPARE(page->cards().size(), 2 * FriendGridPage::kPageSize);
    }
};

KIVO_TEST(TestFriendGridRefresh)
#include "test_friend_grid_refresh.moc"

#include "friend_tab_fixture.h"
#include "recording_fakes.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/friend/black_list/black_list_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject entryJson(int n, const QString &code = QStringLiteral("c"), const QString &time = "2026-01-05T10:00:00") {
    return {{"id", QStringLiteral("b%1").arg(n)},
            {"userId", "10001"},
            {"beUserId", QStringLiteral("u%1").arg(n)},
            {"createTime", time},
            {"nickname", QStringLiteral("玩家%1").arg(n)},
            {"nicknameCode", code},
            {"headPortrait", ""}};
}
QJsonObject pageJson(int from, int count, bool nested) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(entryJson(from + i));
    return {{"list", list}, {"isNested", nested}};
}
QStringList linesOf(QWidget *card) {
    QStringList out;
    for (QLabel *l : card->findChildren<QLabel *>("blackListLine"))
        out.append(l->text());
    return out;
}
} // namespace

// The black-list tab against the fake server.
class TestBlackListPage : public QObject {
    Q_OBJECT

    FriendTabFixture<BlackListPage> tab;
    SignedInFixture &fixture = tab.signedIn;
    QPointer<BlackListPage> &page = tab.page;

    void makePage() {
        page = new BlackListPage(UserBlacklistApi(fixture.core().api), fixture.services().toaster,
                                 &fixture.services().images, tab.kit->window.get());
        page->setGeometry(0, 0, 800, 600);
        page->show();
        page->lower();
    }
    static QString listPath() { return QStringLiteral("/userBlacklist/getBlacklist"); }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void cardLines_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("with code") << "0042" << QStringList{"玩家1", "0042", "拉黑于 2024-03-05 08:09:10"};
        QTest::newRow("without code") << "" << QStringList{"玩家1", "拉黑于 2024-03-05 08:09:10"};
    }
    void cardLines() {
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        const QString time = QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)).toString(Qt::ISODate);
        fixture.server.setReply("GET", listPath(),
                                FakeReply::ok(QJsonObject{{"list", QJsonArray{entryJson(1, code, time)}}}));
        makePage();
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QCOMPARE(linesOf(page->cards().first()), lines);
        QVERIFY(page->cards().first()->findChild<QLabel *>("personIcon"));
    }

    // A time that does not read shows as "--" on its own card; the page and the other cards load.
    void unreadableTimeShowsDashes_data() {
        QTest::addColumn<QString>("time");
        QTest::newRow("words") << "昨天";
        QTest::newRow("empty") << "";
        QTest::newRow("out of range") << "2024-13-45T25:61:00";
    }
    void unreadableTimeShowsDashes() {
        QFETCH(QString, time);
        const QString good = QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)).toString(Qt::ISODate);
        fixture.server.setReply(
            "GET", listPath(),
            FakeReply::ok(QJsonObject{{"list", QJsonArray{entryJson(1, "", time), entryJson(2, "", good)}}}));
        makePage();
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("grid"));
        QCOMPARE(page->cards().size(), 2);
        QCOMPARE(linesOf(page->cards()[0]), (QStringList{"玩家1", "拉黑于 --"}));
        QCOMPARE(linesOf(page->cards()[1]), (QStringList{"玩家2", "拉黑于 2024-03-05 08:09:10"}));
        QVERIFY(page->cards()[0]->isVisible() && page->cards()[1]->isVisible());
    }

    void failedFirstPageShowsTheErrorAndRetries() {
        fixture.server.setReply("GET", listPath(), FakeReply::fail(500, QStringLiteral("服务器忙")));
        makePage();
        QCOMPARE(page->bodyKind(), QStringLiteral("spinner"));
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("error"));
        QVERIFY(page->errorText().contains(QStringLiteral("服务器忙")));
        fixture.server.setReply("GET", listPath(), FakeReply::ok(pageJson(1, 0, false)));
        QTest::mouseClick(page->retryButton(), Qt::LeftButton, {}, page->retryButton()->rect().center());
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("empty"));
        QCOMPARE(fixture.server.requestCount(listPath()), 2);
    }

    void nextPageFollowsIsNested() {
        fixture.server.setHandler("GET", listPath(), [](const RecordedRequest &r) {
            const int n = r.query.queryItemValue("currentPage").toInt();
            return FakeReply::ok(n == 1 ? pageJson(1, 50, true) : pageJson(51, 50, false));
        });
        makePage();
        QTRY_COMPARE(page->cards().size(), 50);
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(page->cards().size(), 100);
        QVERIFY(!page->hasMore()); // 50 entries, but isNested false ends it
        QCOMPARE(page->pageNumber(), 2);
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QVERIFY(!page->isLoadingMore());
        QCOMPARE(fixture.server.requestCount(listPath()), 2);
    }

    void removingTheLastEntryShowsTheEmptyView() {
        RecordingToasts toasts;
        fixture.server.setReply("GET", listPath(), FakeReply::ok(QJsonObject{{"list", QJsonArray{entryJson(1)}}}));
        fixture.server.setReply("POST", "/userBlacklist/removeFromBlacklist/*", FakeReply::ok());
        makePage();
        QTRY_COMPARE(page->cards().size(), 1);
        auto *remove = page->cards().first()->findChild<AppButton *>("blackListRemove");
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        ConfirmDialog *dialog = tab.openDialog<ConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确定要将“玩家1”移出黑名单吗？"));
        dialog->confirm();
        QTRY_COMPARE(page->bodyKind(), QStringLiteral("empty"));
        QCOMPARE(fixture.server.requestCount("/userBlacklist/removeFromBlacklist/b1"), 1);
        QCOMPARE(toasts.texts(ToastType::success), QStringList{"已成功移出黑名单"});
    }
};

KIVO_TEST(TestBlackListPage)
#include "test_black_list_page.moc"

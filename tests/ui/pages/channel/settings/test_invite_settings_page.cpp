#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/channel/settings/settings_test_replies.h"

#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/invite_records_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/settings_row_list.h"
#include "views/load_error_view.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kListPath = QStringLiteral("/channelInvite/getInviteList");
const QString kRecordsPath = QStringLiteral("/channelInviteRecord/getInviteRecordList");

QJsonObject invite(const QString &id, const QDateTime &expires, bool disabled = false) {
    return {{"id", id},
            {"channelId", "S1"},
            {"code", "CODE-" + id},
            {"expireTime", expires.toUTC().toString(Qt::ISODateWithMs)},
            {"acceptNum", 3},
            {"disabled", disabled},
            {"createTime", "2026-01-05T10:00:00"},
            {"userId", "10001"},
            {"nickname", QStringLiteral("柯沃玩家")},
            {"nicknameCode", "0001"},
            {"headPortrait", ""},
            {"channelSonName", QStringLiteral("大厅")},
            {"channelSonType", "text"}};
}

QJsonObject inviteSettingsPagePageOf(const QJsonArray &list, bool more = false) {
    return {{"list", list}, {"isNested", more}, {"totalCount", list.size()}, {"totalPages", 1}};
}

QJsonObject invitee(int n) {
    return {
        {"id", QString::number(n)}, {"userId", "u" + QString::number(n)}, {"nickname", QStringLiteral("受邀%1").arg(n)},
        {"headPortrait", ""},       {"joinTime", "2026-01-05T10:00:00"},  {"isInChannel", 1}};
}

QJsonArray invitees(int from, int count) {
    QJsonArray list;
    for (int n = from; n < from + count; ++n)
        list.append(invitee(n));
    return list;
}

} // namespace

class TestInviteSettingsPage : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

    InviteSettingsPage *open(const QJsonArray &links, std::function<QDateTime()> clock = {}) {
        fx.server.setReply("GET", kListPath, FakeReply::ok(inviteSettingsPagePageOf(links)));
        auto *page = new InviteSettingsPage(fx.app.channels(), "S1", kit->window.get());
        if (clock)
            page->setClock(std::move(clock));
        page->resize(1100, 600);
        page->show();
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        return page;
    }
    int listRequests() const { return int(fx.server.requests(kListPath).size()); }
    void grant(const QStringList &keys) {
        fx.core().channels.clear();
        fx.server.setReply("GET", "/channel/getChannelPermissions/S1",
                           FakeReply::ok(serverPowersReply({"repeal_invite", "edit_role"}, keys)));
        await(fx.core().channels.loadChannelPermission("S1"));
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
    }
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() {
        kit.reset();
        fx.server.clearRequests();
    }

    void timeLeftReads_data() {
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("past") << qint64(-1) << "已过期";
        QTest::newRow("now") << qint64(0) << "0 秒";
        QTest::newRow("minutes") << qint64(65'500) << "1分钟 5 秒";
        QTest::newRow("a day") << qint64(86'400'000) << "1天 0 秒";
        QTest::newRow("all parts") << qint64(((86'400 + 2 * 3'600 + 3 * 60 + 4) * 1000LL)) << "1天 2小时 3分钟 4 秒";
    }
    void timeLeftReads() {
        QFETCH(qint64, leftMs);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(InviteSettingsPage::formatExpireTime(now.addMSecs(leftMs), now), text);
    }

    // The page counts down by itself: a link turns "已过期" without another request.
    void aLinkExpiresWhileShownWithoutARequest() {
        // A clock of the test's: a loaded machine may take longer than the link has left.
        QDateTime now = QDateTime::currentDateTime();
        now = now.addMSecs(-now.time().msec());
        QDateTime clock = now;
        InviteSettingsPage *page =
            open({invite("soon", now.addSecs(2)), invite("old", now.addSecs(-10)), invite("long", now.addDays(2))},
                 [&clock] { return clock; });
        QCOMPARE(page->expireLabel(1)->text(), QStringLiteral("已过期"));
        QCOMPARE(page->expireLabel(0)->text(), QStringLiteral("2 秒"));
        QCOMPARE(page->expireLabel(2)->text(), QStringLiteral("2天 0 秒"));
        clock = now.addSecs(3);
        QTRY_COMPARE(page->expireLabel(0)->text(), QStringLiteral("已过期"));
        QCOMPARE(listRequests(), 1);
    }

    void revokedLinksAreGreyedAndTheMenuFollowsThePermission_data() {
        QTest::addColumn<QStringList>("powers");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("may revoke") << QStringList{"repeal_invite"} << false << QStringList{"受邀人记录", "作废"};
        QTest::newRow("already revoked") << QStringList{"repeal_invite"} << true
                                         << QStringList{"受邀人记录", "作废(off)"};
        QTest::newRow("may not revoke") << QStringList{"edit_role"} << false << QStringList{"受邀人记录"};
    }
    void revokedLinksAreGreyedAndTheMenuFollowsThePermission() {
        QFETCH(QStringList, powers);
        QFETCH(bool, revoked);
        QFETCH(QStringList, entries);
        grant(powers);
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1), revoked)});
        QCOMPARE(menuTexts(page->menuItems(0)), entries);
        bool mark = false;
        for (QLabel *l : page->rowList()->row(0)->findChildren<QLabel *>())
            mark |= l->text() == QStringLiteral("已作废");
        QCOMPARE(mark, revoked);
    }

    void theEmptyStateHintsAtTheFilters_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("hint");
        QTest::newRow("all") << "all"
                             << "" << false;
        QTest::newRow("normal") << "normal"
                                << "" << true;
        QTest::newRow("disabled") << "disabled"
                                  << "" << true;
        QTest::newRow("blanks") << "all"
                                << "  " << true;
    }
    void theEmptyStateHintsAtTheFilters() {
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(bool, hint);
        InviteSettingsPage *page = open({});
        page->searchField()->setText(search);
        page->chooseStatus(status);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->rowList()->emptyView()->isVisible());
        QCOMPARE(page->emptyHint()->isVisible(), hint);
        const auto sent = fx.server.lastRequest(kListPath)->query;
        QCOMPARE(sent.queryItemValue("status"), status);
        QVERIFY(!sent.hasQueryItem("keyword"));
    }

    // A failed first page says so with "重试" alone, never "暂无邀请链接"; a new search can ask again too.
    void aFailedFirstPageShowsTheFailureAlone() {
        fx.server.setReply("GET", kListPath, FakeReply::fail(500, "失败"));
        auto *page = new InviteSettingsPage(fx.app.channels(), "S1", kit->window.get());
        page->resize(1100, 600);
        page->show();
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(page->rowList()->failureView()->isVisible());
        QVERIFY(!page->rowList()->emptyView()->isVisible());
        QVERIFY(!page->rowList()->isSpinnerVisible());
        fx.server.setReply(
            "GET", kListPath,
            FakeReply::ok(inviteSettingsPagePageOf({invite("a", QDateTime::currentDateTime().addDays(1))})));
        page->chooseStatus(QStringLiteral("normal"));
        QTRY_COMPARE(page->rowList()->rowCount(), 1);
        QVERIFY(!page->rowList()->emptyView()->isVisible());
        QVERIFY(!page->rowList()->failureView()->isVisible());
        QVERIFY(!page->rowList()->isSpinnerVisible());
    }

    // Clearing a search that found nothing brings the links back.
    void clearingTheSearchAlwaysReloads() {
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1))});
        fx.server.setReply("GET", kListPath, FakeReply::ok(inviteSettingsPagePageOf({})));
        page->searchField()->setText(QStringLiteral("无此码"));
        QTRY_COMPARE(listRequests(), 2);
        QTRY_VERIFY(page->rowList()->emptyView()->isVisible());
        fx.server.setReply(
            "GET", kListPath,
            FakeReply::ok(inviteSettingsPagePageOf({invite("a", QDateTime::currentDateTime().addDays(1))})));
        page->searchField()->clear();
        QTRY_COMPARE(listRequests(), 3);
        QTRY_COMPARE(page->rowList()->rowCount(), 1);
        QVERIFY(!page->rowList()->emptyView()->isVisible());
    }

    void revokingReloadsOnlyAfterSuccess_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("revoked") << true;
        QTest::newRow("failed") << false;
    }
    void revokingReloadsOnlyAfterSuccess() {
        QFETCH(bool, succeeds);
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1))});
        fx.server.setReply("POST", "/channelInvite/disableInviteCode",
                           succeeds ? FakeReply::ok() : FakeReply::fail(500, "失败"));
        QPointer<ConfirmDialog> confirm = page->disableInviteCode(0);
        QCOMPARE(confirm->contentLabel()->text(),
                 QStringLiteral("确定要作废此邀请码吗？作废后该邀请码将无法继续使用。"));
        confirm->confirm();
        QTRY_VERIFY(!confirm || confirm->isClosing());
        QCOMPARE(fx.server.lastRequest("/channelInvite/disableInviteCode")->json().toObject(),
                 (QJsonObject{{"channelId", "S1"}, {"inviteId", "a"}}));
        QTRY_COMPARE(listRequests(), succeeds ? 2 : 1);
    }

    // The invitees come page by page as the list is scrolled to its end.
    void inviteesArePaged() {
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1))});
        fx.server.setHandler("GET", kRecordsPath, [](const RecordedRequest &request) {
            const bool first = request.query.queryItemValue("currentPage") == "1";
            return FakeReply::ok(first ? inviteSettingsPagePageOf(invitees(1, 20), true)
                                       : inviteSettingsPagePageOf(invitees(21, 5), false));
        });
        InviteRecordsDialog *dialog = page->showInviteRecords(0);
        QTRY_COMPARE(dialog->rowList()->rowCount(), 20);
        const auto sent = fx.server.lastRequest(kRecordsPath)->query;
        QCOMPARE(sent.queryItemValue("channelId"), QStringLiteral("S1"));
        QCOMPARE(sent.queryItemValue("channelInviteId"), QStringLiteral("a"));
        QCOMPARE(sent.queryItemValue("pageSize"), QStringLiteral("20"));
        QVERIFY(dialog->rowList()->isSpinnerVisible());
        QScrollBar *bar = dialog->rowList()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(dialog->rowList()->rowCount(), 25);
        QCOMPARE(fx.server.lastRequest(kRecordsPath)->query.queryItemValue("currentPage"), QStringLiteral("2"));
        QVERIFY(!dialog->rowList()->isSpinnerVisible());
        QCOMPARE(fx.server.requests(kRecordsPath).size(), 2);
        dialog->close();
    }

    // A failed first page says neither "暂无受邀记录" nor nothing: it shows the failure with "重试" instead of a
    // spinner that never ends, and the next turn of the wheel over the list asks for the page again.
    void aFailedFirstPageOfInviteesIsAskedAgain() {
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1))});
        fx.server.setReply("GET", kRecordsPath, FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        InviteRecordsDialog *dialog = page->showInviteRecords(0);
        QTRY_VERIFY(fx.server.requests(kRecordsPath).size() == 1 && !dialog->isLoading());
        QCoreApplication::processEvents();
        QTRY_VERIFY(dialog->rowList()->isVisible());
        QTRY_VERIFY(dialog->rowList()->failureView()->isVisible());
        QVERIFY(!dialog->rowList()->isSpinnerVisible());
        QVERIFY(!dialog->rowList()->emptyView()->isVisible());

        fx.server.setReply("GET", kRecordsPath, FakeReply::ok(inviteSettingsPagePageOf(invitees(1, 1))));
        QWidget *viewport = dialog->rowList()->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QTRY_COMPARE(dialog->rowList()->rowCount(), 1);
        QCOMPARE(fx.server.lastRequest(kRecordsPath)->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QVERIFY(!dialog->rowList()->isSpinnerVisible());
        QVERIFY(!dialog->rowList()->emptyView()->isVisible());
        QVERIFY(!dialog->rowList()->failureView()->isVisible());
        dialog->close();
    }

    void noInviteesShowTheEmptyState() {
        InviteSettingsPage *page = open({invite("a", QDateTime::currentDateTime().addDays(1))});
        fx.server.setReply("GET", kRecordsPath, FakeReply::ok(inviteSettingsPagePageOf({})).withDelay(100));
        InviteRecordsDialog *dialog = page->showInviteRecords(0);
        QVERIFY(dialog->rowList()->isSpinnerVisible());
        QVERIFY(!dialog->rowList()->emptyView()->isVisible());
        QTRY_VERIFY(dialog->rowList()->emptyView()->isVisible());
        QVERIFY(!dialog->rowList()->isSpinnerVisible());
        dialog->close();
    }
};

KIVO_TEST(TestInviteSettingsPage)
#include "test_invite_settings_page.moc"

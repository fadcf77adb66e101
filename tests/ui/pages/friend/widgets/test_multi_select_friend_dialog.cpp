#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/friend/friend_tab_fixture.h"

#include "api/friend/friend_relation_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "views/paged_row_list.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kFriendsPath = QStringLiteral("/friendRelation/friendPage");

QJsonObject friendJson(const QString &name) {
    return {{"sessionId", "s-" + name}, {"userId", "u-" + name}, {"nickname", name}, {"nicknameCode", "0001"}};
}

// Friends whose names contain the keyword, ten a page; `slowKeyword` answers late.
FakeHandler multiSelectFriendDialogFriends(const QStringList &names, const QString &slowKeyword = QStringLiteral("-"),
                                           int slowMs = 0) {
    return [=](const RecordedRequest &r) {
        const QString keyword = r.query.queryItemValue("keyword");
        const int page = r.query.queryItemValue("currentPage").toInt();
        QStringList matching;
        for (const QString &name : names)
            if (name.contains(keyword))
                matching.append(name);
        QJsonArray list;
        for (qsizetype i = (page - 1) * 10; i < qMin(matching.size(), qsizetype(page) * 10); ++i)
            list.append(friendJson(matching.at(i)));
        const FakeReply reply = FakeReply::ok(QJsonObject{{"list", list}, {"isNested", page * 10 < matching.size()}});
        return keyword == slowKeyword ? reply.withDelay(slowMs) : reply;
    };
}

QStringList numbered(const QString &prefix, int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

} // namespace

// The friend picker against the fake server.
class TestMultiSelectFriendDialog : public QObject {
    Q_OBJECT

    FriendTabFixture<QWidget> tab;
    QList<QStringList> confirmed;
    Gate gate;

    MultiSelectFriendDialog *open(bool gated = false) {
        confirmed.clear();
        MultiSelectFriendDialog::Options options{QStringLiteral("选择好友创建群组"), QStringLiteral("创建"),
                                                 [this, gated](QStringList ids) -> QCoro::Task<void> {
                                                     confirmed.append(ids);
                                                     if (gated)
                                                         return gate.wait();
                                                     return []() -> QCoro::Task<void> { co_return; }();
                                                 }};
        return showMultiSelectFriendDialog(tab.kit->window.get(), FriendRelationApi(tab.api()), nullptr,
                                           std::move(options));
    }
    static void search(MultiSelectFriendDialog *dialog, const QString &text) {
        // One change per character, as typing makes them.
        dialog->searchField()->clear();
        for (const QChar c : text)
            dialog->searchField()->insert(QString(c));
    }
    static void tap(MultiSelectFriendDialog *dialog, const QString &userId) {
        FriendRow *row = dialog->row(userId);
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
    }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() { tab.init(); }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void showsThePlaceholderThenTheFriends_data() {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("friends") << QStringList{"阿柯", "小雨"};
        QTest::newRow("none") << QStringList{};
    }
    void showsThePlaceholderThenTheFriends() {
        QFETCH(QStringList, names);
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends(names, QString(), 100));
        MultiSelectFriendDialog *dialog = open();
        QCOMPARE(dialog->currentBody(), dialog->skeleton());
        QVERIFY(dialog->skeleton()->isListForm());
        QVERIFY(!dialog->confirmButton()->isActive());
        QVERIFY(!dialog->countLabel()->isVisibleTo(dialog));
        QTRY_VERIFY(!dialog->isLoading());
        const auto request = tab.server().lastRequest(kFriendsPath);
        QCOMPARE(request->query.queryItemValue("pageSize"), QStringLiteral("10"));
        QVERIFY(!request->query.hasQueryItem("keyword"));
        if (names.isEmpty()) {
            QCOMPARE(dialog->currentBody(), dialog->emptyLabel());
            QCOMPARE(dialog->emptyLabel()->text(), QStringLiteral("暂无好友"));
            return;
        }
        QCOMPARE(dialog->currentBody(), dialog->list());
        QCOMPARE(dialog->row("u-小雨")->name(), QStringLiteral("小雨"));
    }

    void typingSendsOneRequestAfterThePause_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keyword"); // empty: none sent
        QTest::newRow("letters") << "阿柯"
                                 << "阿柯";
        QTest::newRow("blanks") << "   "
                                << "";
    }
    void typingSendsOneRequestAfterThePause() {
        QFETCH(QString, typed);
        QFETCH(QString, keyword);
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends({"阿柯", "小雨"}));
        MultiSelectFriendDialog *dialog = open();
        QTRY_VERIFY(!dialog->isLoading());
        search(dialog, typed);
        QCOMPARE(tab.server().requestCount(kFriendsPath), 1);
        QTRY_COMPARE(tab.server().requestCount(kFriendsPath), 2);
        QTRY_VERIFY(!dialog->isLoading());
        const auto request = tab.server().lastRequest(kFriendsPath);
        QCOMPARE(request->query.queryItemValue("keyword"), keyword);
        QCOMPARE(request->query.hasQueryItem("keyword"), !keyword.isEmpty());
        QCOMPARE(request->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(dialog->friends().size(), keyword.isEmpty() ? 2 : 1);
        QCOMPARE(tab.server().requestCount(kFriendsPath), 2);
    }

    void theChoiceSurvivesASearch() {
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends({"阿柯", "小雨", "老周"}));
        MultiSelectFriendDialog *dialog = open();
        QTRY_VERIFY(dialog->row("u-老周"));
        tap(dialog, "u-老周");
        tap(dialog, "u-阿柯");
        tap(dialog, "u-阿柯");
        tap(dialog, "u-阿柯");
        search(dialog, "小");
        QTRY_COMPARE(dialog->friends().size(), 1);
        QVERIFY(!dialog->row("u-阿柯"));
        tap(dialog, "u-小雨");
        QVERIFY(static_cast<QCheckBox *>(dialog->row("u-小雨")->trailing())->isChecked());
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("你已选择了3位好友"));
        QVERIFY(dialog->confirmButton()->isActive());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!tab.openDialog<MultiSelectFriendDialog>());
        const QList<QStringList> expected{{"u-老周", "u-阿柯", "u-小雨"}};
        QCOMPARE(confirmed, expected);
    }

    void aFailedConfirmKeepsTheDialogAndTheChoice() {
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends({"阿柯"}));
        MultiSelectFriendDialog *dialog = open(true);
        QTRY_VERIFY(dialog->row("u-阿柯"));
        tap(dialog, "u-阿柯");
        dialog->confirm();
        QVERIFY(dialog->isBusy());
        QVERIFY(dialog->confirmButton()->options().isLoading);
        dialog->confirm();
        QCOMPARE(gate.calls, 1);
        gate.fail();
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(tab.openDialog<MultiSelectFriendDialog>(), dialog);
        QCOMPARE(dialog->chosen(), QStringList{"u-阿柯"});
        QVERIFY(dialog->confirmButton()->isActive());
    }

    void pagesOfTwoSearchesNeverMix() {
        // The first page (no keyword) lands while the search typed meanwhile is still out.
        const QStringList names = numbered("甲", 15) + QStringList{"乙1"};
        tab.server().setHandler("GET", kFriendsPath, [names](const RecordedRequest &r) {
            const bool searching = r.query.hasQueryItem("keyword");
            return multiSelectFriendDialogFriends(names)(r).withDelay(searching ? 1000 : 900);
        });
        MultiSelectFriendDialog *dialog = open();
        search(dialog, "乙");
        QSet<QString> seen;
        bool idleWithoutFriends = false;
        const auto settled = [&] {
            for (const FriendInfo &f : dialog->friends())
                seen.insert(f.nickname);
            idleWithoutFriends |= dialog->friends().isEmpty() && !dialog->isLoading();
            return !dialog->friends().isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(seen, QSet<QString>{"乙1"});
        QVERIFY(!idleWithoutFriends);
        QVERIFY(!dialog->isLoading());
        QVERIFY(!dialog->hasMore());
        QCOMPARE(tab.server().requestCount(kFriendsPath), 2);
    }

    void scrollingLoadsTheNextPage() {
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends(numbered("好友", 14)));
        MultiSelectFriendDialog *dialog = open();
        QTRY_COMPARE(dialog->friends().size(), 10);
        QVERIFY(dialog->list()->spinnerRow()->isVisibleTo(dialog));
        QScrollBar *bar = dialog->list()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(dialog->friends().size(), 14);
        QCOMPARE(dialog->pageNumber(), 2);
        QVERIFY(!dialog->list()->spinnerRow()->isVisibleTo(dialog));
    }

    void closingWhileLoadingChangesNothing() {
        // The answer and a search typed after closing both fall within the exit animation.
        tab.server().setHandler("GET", kFriendsPath, multiSelectFriendDialogFriends({"阿柯"}, QString(), 100));
        MultiSelectFriendDialog *dialog = open();
        QPointer<MultiSelectFriendDialog> guard(dialog);
        dialog->setAnimationDurations(0, 1000);
        dialog->close(false);
        dialog->searchField()->insert(QStringLiteral("阿"));
        bool changed = false;
        const auto gone = [&] {
            changed |= guard && (!guard->friends().isEmpty() || !guard->isLoading());
            return !guard;
        };
        QTRY_VERIFY_WITH_TIMEOUT(gone(), 5000);
        QVERIFY(!changed);
        QCOMPARE(tab.server().requestCount(kFriendsPath), 1);
    }
};

KIVO_TEST(TestMultiSelectFriendDialog)
#include "test_multi_select_friend_dialog.moc"

#include "friend_tab_fixture.h"
#include "recording_fakes.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "pages/friend/add/add_friend_page.h"
#include "pages/friend/widgets/add_friend_request_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject userJson(const QString &id, const QString &nickname, const QJsonValue &code = QJsonValue::Null) {
    return {{"id", id}, {"nickname", nickname}, {"nicknameCode", code}, {"headPortrait", ""}};
}
} // namespace

// The add-friend tab and its request dialog against the fake server.
class TestAddFriendPage : public QObject {
    Q_OBJECT

    FriendTabFixture<AddFriendPage> tab;
    SignedInFixture &fixture = tab.signedIn;
    QPointer<AddFriendPage> &page = tab.page;

    void makePage() {
        page = new AddFriendPage(fixture.core().api, fixture.services().toaster, nullptr, tab.kit->window.get());
        page->setGeometry(0, 0, 800, 600);
        page->show();
        page->lower();
    }
    void type(const QString &text) { page->searchField()->setText(text); }
    static QString searchPath() { return QStringLiteral("/user/searchUser"); }

private slots:
    void initTestCase() { tab.setUp(); }
    void init() {
        tab.init();
        makePage();
    }
    void cleanup() { tab.cleanup(); }
    void cleanupTestCase() { tab.tearDown(); }

    void blankSearchSendsNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << true;
    }
    void blankSearchSendsNothing() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        fixture.server.setReply("GET", searchPath(), FakeReply::ok(QJsonArray()));
        type(text);
        QCOMPARE(page->searchButton()->isActive(), enabled);
        page->search();
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(!page->isSearching());
        QVERIFY(!page->hasSearched());
        QCOMPARE(page->emptyText()->text(), QStringLiteral("输入昵称搜索好友"));
        QCOMPARE(fixture.server.requestCount(searchPath()), 0);
    }

    void searchShowsItsAnswer_data() {
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("two users") << QJsonArray{userJson("u1", "阿柯", "0001"), userJson("u2", "小沃")} << 2;
        QTest::newRow("nobody") << QJsonArray() << 0;
    }
    void searchShowsItsAnswer() {
        QFETCH(QJsonArray, answer);
        QFETCH(int, rows);
        fixture.server.setReply("GET", searchPath(), FakeReply::ok(answer).withDelay(200));
        type("  阿 ");
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(page->isSearching());
        QCOMPARE(page->currentBody(), page->spinner());
        QCOMPARE(page->searchButton()->options().isLoading || !page->searchButton()->isActive(), true);
        QTRY_VERIFY(!page->isSearching());
        QCOMPARE(fixture.server.lastRequest(searchPath())->query.queryItemValue("searchText"), QStringLiteral("阿"));
        QCOMPARE(page->results().size(), rows);
        if (rows == 0) {
            QCOMPARE(page->currentBody(), page->emptyText()->parentWidget());
            QCOMPARE(page->emptyText()->text(), QStringLiteral("未找到匹配的用户"));
        } else {
            QCOMPARE(page->currentBody(), page->resultList());
            QVERIFY(page->addButton(rows - 1));
        }
    }

    void failedSearchClearsTheFlagAndKeepsTheResults() {
        fixture.server.setReply("GET", searchPath(), FakeReply::ok(QJsonArray{userJson("u1", "阿柯")}));
        type("阿");
        page->search();
        QTRY_COMPARE(page->results().size(), 1);
        fixture.server.setReply("GET", searchPath(), FakeReply::fail(500, QStringLiteral("出错了")));
        type("柯");
        page->search();
        QVERIFY(page->isSearching());
        QTRY_VERIFY(!page->isSearching());
        QCOMPARE(page->results().size(), 1);
        QCOMPARE(page->currentBody(), page->resultList());
        QVERIFY(page->searchButton()->isActive());
    }

    void onlyTheLatestSearchCounts() {
        // The older search answers first; its answer must never show, nor end the newer search.
        fixture.server.setHandler("GET", searchPath(), [](const RecordedRequest &r) {
            if (r.query.queryItemValue("searchText") == QStringLiteral("旧"))
                return FakeReply::ok(QJsonArray{userJson("u1", "旧的")}).withDelay(50);
            return FakeReply::ok(QJsonArray{userJson("u2", "新的")}).withDelay(700);
        });
        type("旧");
        page->search();
        type("新");
        page->search();
        QSet<QString> seen;
        bool searchingWhileEmpty = true;
        const auto settled = [&] {
            for (const UserSearchResult &u : page->results())
                seen.insert(u.nickname);
            if (page->results().isEmpty() && !page->isSearching())
                searchingWhileEmpty = false;
            return !page->results().isEmpty() && page->results().first().nickname == QStringLiteral("新的");
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        QCOMPARE(seen, QSet<QString>{"新的"});
        QVERIFY(searchingWhileEmpty);
        QVERIFY(!page->isSearching());
        QCOMPARE(fixture.server.requestCount(searchPath()), 2);
    }

    void dialogSendsTheMessage_data() {
        QTest::addColumn<QString>("message"); // empty: the preset left as it is
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("preset") << "" << false << "您好，我想添加您为好友";
        QTest::newRow("trimmed") << "  一起玩 " << false << "一起玩";
        QTest::newRow("blanks only") << "   " << false << "";
        QTest::newRow("fails") << "一起玩" << true << "一起玩";
    }
    void dialogSendsTheMessage() {
        QFETCH(QString, message);
        QFETCH(bool, fails);
        QFETCH(QString, sent);
        RecordingToasts toasts;
        fixture.server.setReply(
            "POST", "/friendAsk/friendRequest",
            (fails ? FakeReply::fail(500, QStringLiteral("失败")) : FakeReply::ok()).withDelay(150));
        fixture.server.setReply("GET", searchPath(), FakeReply::ok(QJsonArray{userJson("u1", "阿柯")}));
        type("阿");
        page->search();
        QTRY_VERIFY(page->addButton(0));
        QTest::mouseClick(page->addButton(0), Qt::LeftButton);
        // Guarded: once sent, the dialog closes and may be gone before the next look at it.
        QPointer<AddFriendRequestDialog> dialog = tab.openDialog<AddFriendRequestDialog>();
        QVERIFY(dialog);
        QVERIFY(!dialog->isBarrierDismissible());
        QVERIFY(!dialog->codeLabel()); // no code: no second title line
        if (!message.isEmpty())
            dialog->messageField()->setPlainText(message);
        dialog->send();
        if (sent.isEmpty()) {
            QVERIFY(!dialog->isSending());
            QCOMPARE(fixture.server.requestCount("/friendAsk/friendRequest"), 0);
            QCOMPARE(tab.openDialog<AddFriendRequestDialog>(), dialog.data());
            return;
        }
        QVERIFY(dialog->isSending());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY(!dialog || !dialog->isSending());
        const QJsonObject body = fixture.server.lastRequest("/friendAsk/friendRequest")->json().toObject();
        QCOMPARE(body.value("userIdTo").toString(), QStringLiteral("u1"));
        QCOMPARE(body.value("content").toString(), sent);
        if (fails) {
            QCOMPARE(tab.openDialog<AddFriendRequestDialog>(), dialog.data());
            QCOMPARE(dialog->messageField()->toPlainText(), message);
            QVERIFY(dialog->cancelButton()->isEnabled());
            QVERIFY(toasts.texts(ToastType::success).isEmpty());
        } else {
            QTRY_VERIFY(!tab.openDialog<AddFriendRequestDialog>());
            QCOMPARE(toasts.texts(ToastType::success), QStringList{"申请成功，请耐心等待对方回复"});
        }
    }

    void messageFieldRefusesThe101stCharacter() {
        auto *dialog = showAddFriendRequestDialog(page, FriendAskApi(fixture.core().api), fixture.services().toaster,
                                                  UserSearchResult::fromJson(userJson("u1", "阿柯", "0001")), nullptr);
        QVERIFY(dialog->codeLabel());
        QCOMPARE(dialog->codeLabel()->text(), QStringLiteral("0001"));
        dialog->messageField()->setPlainText(QString(100, QChar('a')));
        QCOMPARE(dialog->counter()->text(), QStringLiteral("100/100"));
        dialog->messageField()->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog->messageField(), Qt::Key_B);
        QCOMPARE(dialog->messageField()->toPlainText(), QString(100, QChar('a')));
        dialog->close();
    }
};

KIVO_TEST(TestAddFriendPage)
#include "test_add_friend_page.moc"

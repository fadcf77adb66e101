#include "generous_waits.h"
#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/database/create_database_dialog.h"
#include "cloud_server/server_manage/database/database_card.h"
#include "cloud_server/server_manage/database/database_details_dialog.h"
#include "cloud_server/server_manage/database/password_item.h"
#include "cloud_server/server_manage/database/server_database_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "views/busy_spinner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QJsonObject database(const QString &id, const QString &name, const std::optional<QString> &password = "p4ssw0rd") {
    QJsonObject json{{"id", id},
                     {"host", QJsonObject{{"address", "127.0.0.1"}, {"port", 3306}}},
                     {"name", name},
                     {"username", "u_" + id},
                     {"connections_from", "%"}};
    if (password)
        json.insert("relationships",
                    QJsonObject{{"password", QJsonObject{{"attributes", QJsonObject{{"password", *password}}}}}});
    return json;
}

const QString kList = QStringLiteral("/servers/databases/getDatabases/s1");

} // namespace

// The databases page, its creation and details dialogs, in the real main window with its overlay host.
class TestDatabasePage : public QObject, ServerManageFixture {
    Q_OBJECT

    ServerDatabasePage *showPage(qint64 limit, const QJsonArray &databases) {
        auto record = makeServer("s1");
        record->databaseLimit = limit;
        provider->setServers({record});
        server->setReply("GET", kList, FakeReply::ok(databases));
        auto *page = new ServerDatabasePage(services(), "s1");
        show(page);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), kWaitBoundMs); }();
        return page;
    }

    template <typename Dialog> Dialog *openDialog() {
        Dialog *dialog = nullptr;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT((dialog = window->findChild<Dialog *>()) && !dialog->isClosing(), kWaitBoundMs);
        }();
        return dialog;
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void limitZeroLeadsToTheUpgradePage() {
        auto *page = showPage(0, {});
        QCOMPARE(page->view(), ServerDatabasePage::View::empty);
        QVERIFY(!page->bottomBar()->isVisible());
        QCOMPARE(page->emptyHint()->text(), QString("请前往【升级】页面添加数据库"));
        QVERIFY(page->upgradeButton()->isVisible());
        QTest::mouseClick(page->upgradeButton(), Qt::LeftButton);
        QCOMPARE(navigator->paths, QStringList{"/cloud-server/manage/s1/upgrade"});
    }

    void fullServerStillOpensTheCreation() {
        auto *page = showPage(3, {database("d1", "s1_a"), database("d2", "s1_b"), database("d3", "s1_c")});
        QCOMPARE(page->cards().size(), 3);
        QVERIFY(page->bottomBar()->isVisible());
        QCOMPARE(page->countText()->text(), QString("3 / 3个数据库已为此服务器创建"));
        QCOMPARE(page->cards().first()->values(), (QStringList{"s1_a", "127.0.0.1:3306", "%", "u_d1"}));
        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        auto *dialog = openDialog<CreateDatabaseDialog>();
        QVERIFY(dialog);
        server->setReply("POST", "/servers/databases/create", FakeReply::fail(500, "数据库数量已达上限，请升级后再试"));
        QTest::keyClicks(dialog->nameField(), "extra");
        dialog->submit();
        QVERIFY(dialog->isCreating());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isCreating(), kWaitBoundMs);
        QVERIFY(!dialog->isClosing());
        QCOMPARE(dialog->nameField()->text(), QString("extra"));
        QCOMPARE(server->requestCount(kList), 1);
    }

    void creationChecksAndSendsAsTyped_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remote"); // the remote field's text; "%" is the preset
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("remoteError");
        QTest::newRow("preset remote") << " game_db"
                                       << "%"
                                       << ""
                                       << "";
        QTest::newRow("emptied remote") << "game"
                                        << ""
                                        << ""
                                        << "请输入连接IP白名单";
        QTest::newRow("no name") << ""
                                 << "%"
                                 << "请输入数据库名称"
                                 << "";
    }
    void creationChecksAndSendsAsTyped() {
        QFETCH(QString, name);
        QFETCH(QString, remote);
        QFETCH(QString, nameError);
        QFETCH(QString, remoteError);
        auto *page = showPage(2, {});
        server->setReply("POST", "/servers/databases/create", FakeReply::ok(database("d9", "s1_game")));
        server->setReply("GET", kList, FakeReply::ok(QJsonArray{database("d9", "s1_game")}));
        page->openCreateDialog();
        QPointer dialog = openDialog<CreateDatabaseDialog>();
        QCOMPARE(dialog->remoteField()->text(), QString("%"));
        QTest::keyClicks(dialog->nameField(), name);
        dialog->remoteField()->setText(remote);
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        if (!nameError.isEmpty() || !remoteError.isEmpty()) {
            QCOMPARE(dialog->nameError()->isHidden() ? QString() : dialog->nameError()->text(), nameError);
            QCOMPARE(dialog->remoteError()->isHidden() ? QString() : dialog->remoteError()->text(), remoteError);
            QVERIFY(!dialog->isClosing());
            QVERIFY(!dialog->isCreating());
            QCOMPARE(server->requestCount("/servers/databases/create"), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || dialog->isClosing(), kWaitBoundMs);
        const QJsonValue body = server->lastRequest("/servers/databases/create")->json();
        QCOMPARE(body["database"].toString(), name);
        QCOMPARE(body["remote"].toString(), QString("%"));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"数据库\" game_db\"创建成功"});
        QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 1, kWaitBoundMs);
    }

    void detailsOfPasswords_data() {
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<QString>("jdbc");
        const QString tail = "&useUnicode=true&characterEncoding=utf-8&useSSL=false";
        QTest::newRow("no password") << std::optional<QString>()
                                     << "jdbc:mysql://127.0.0.1:3306/s1_a?user=u_d1&password=" + tail;
        QTest::newRow("twelve characters") << std::optional<QString>("abcdefghijkl")
                                           << "jdbc:mysql://127.0.0.1:3306/s1_a?user=u_d1&password=abcdefghijkl" + tail;
        QTest::newRow("characters of a query")
            << std::optional<QString>("a&b#c?d%e")
            << "jdbc:mysql://127.0.0.1:3306/s1_a?user=u_d1&password=a%26b%23c%3Fd%25e" + tail;
    }
    void detailsOfPasswords() {
        QFETCH(std::optional<QString>, password);
        QFETCH(QString, jdbc);
        auto *page = showPage(2, {database("d1", "s1_a", password)});
        QTest::mouseClick(page->cards().first()->detailsButton(), Qt::LeftButton);
        auto *dialog = openDialog<DatabaseDetailsDialog>();
        QCOMPARE(dialog->rowValue("JDBC 连接代码"), jdbc);
        const QString real = password.value_or(QString());
        PasswordItem *item = dialog->passwordItem();
        QCOMPARE(item->shownText(), QString(real.size(), QChar(0x2022)));
        QTest::mouseClick(item->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), real);
        QTest::mouseClick(item->eyeButton(), Qt::LeftButton);
        QCOMPARE(item->shownText(), real);
        dialog->copyRow("JDBC 连接代码");
        QCOMPARE(QGuiApplication::clipboard()->text(), jdbc);
        QCOMPARE(toasts->texts(ToastType::success),
                 (QStringList{"密码已复制到剪贴板", "JDBC 连接代码 已复制到剪贴板"}));
    }

    void resetClosesBothDialogsAndReloads() {
        auto *page = showPage(2, {database("d1", "s1_a")});
        server->setReply("POST", "/servers/databases/password/s1/d1", FakeReply::ok());
        server->setReply("GET", kList, FakeReply::ok(QJsonArray{database("d1", "s1_a", "newpass")}));
        page->openDetails(page->databases().first());
        QPointer details = openDialog<DatabaseDetailsDialog>();
        QTest::mouseClick(details->resetButton(), Qt::LeftButton);
        QPointer confirm = openDialog<ConfirmDialog>();
        QCOMPARE(confirm->contentLabel()->text(), QString("确定要重置数据库\"s1_a\"的密码吗？重置后原密码将失效。"));
        confirm->confirm();
        QTRY_VERIFY_WITH_TIMEOUT((!details || details->isClosing()) && (!confirm || confirm->isClosing()),
                                 kWaitBoundMs);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"数据库密码重置成功，请重新查看详情获取新密码"});
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(kList), 2, kWaitBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->databases().first().databasePassword->password, QString("newpass"),
                                  kWaitBoundMs);
    }

    void deletionKeepsTheSpinnerUntilTheReloadEnds() {
        auto *page = showPage(2, {database("d1", "s1_a"), database("d2", "s1_b")});
        Gate reload;
        server->setReply("POST", "/servers/databases/delete/s1/d1", FakeReply::ok());
        server->setReply("GET", kList, FakeReply::ok(QJsonArray{database("d2", "s1_b")}).heldBy(&reload));
        DatabaseCard *kept = page->card("d2");
        QTest::mouseClick(page->card("d1")->deleteButton(), Qt::LeftButton);
        QPointer confirm = openDialog<ConfirmDialog>();
        QCOMPARE(confirm->contentLabel()->text(), QString("您确定要删除数据库\"s1_a\"吗？此操作不可恢复。"));
        confirm->confirm();
        QVERIFY(page->card("d1")->isDeleting());
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(kList), 2, kWaitBoundMs);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"数据库\"s1_a\"已删除"});
        QVERIFY(page->isDeleting("d1"));
        QVERIFY(page->card("d1")->isDeleting());
        reload.release();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isDeleting("d1"), kWaitBoundMs);
        QCOMPARE(page->cards().size(), 1);
        QCOMPARE(page->card("d2"), kept);
        QTRY_VERIFY_WITH_TIMEOUT(!confirm || confirm->isClosing(), kWaitBoundMs);
    }

    void anOlderLoadEndingLastChangesNothing() {
        auto *page = showPage(2, {database("d1", "s1_a")});
        Gate older;
        Gate newer;
        server->setReply("GET", kList, FakeReply::ok(QJsonArray{database("d1", "s1_a")}).heldBy(&older));
        auto first = page->loadDatabases();
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(kList), 2, kWaitBoundMs);
        server->setReply("GET", kList, FakeReply::ok(QJsonArray{}).heldBy(&newer));
        auto second = page->loadDatabases();
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(kList), 3, kWaitBoundMs);
        newer.release();
        QTRY_VERIFY_WITH_TIMEOUT(second.isReady(), kWaitBoundMs);
        QCOMPARE(page->view(), ServerDatabasePage::View::empty);
        older.release();
        QTRY_VERIFY_WITH_TIMEOUT(first.isReady(), kWaitBoundMs);
        QCOMPARE(page->view(), ServerDatabasePage::View::empty);
        QVERIFY(page->databases().isEmpty());
    }
};

KIVO_TEST(TestDatabasePage)
#include "test_database_page.moc"

#include "server_order_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/backup/delete_backup_dialog.h"
#include "cloud_server/server_manage/backup/restore_backup_dialog.h"
#include "cloud_server/server_manage/database/server_database_page.h"
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "models/cloud/server_backup.h"
#include "models/cloud/server_database.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The dialogs of a rented server whose action destroys data, in the real main window: Enter, where the focus is when
// the dialog opens (on "取消", or on the dialog), confirms none of them. Only a press of the dialog's red or primary
// button does.
class TestDestructiveDialogs : public QObject, ServerOrderFixture {
    Q_OBJECT

    // The dialog on top of the window, once it is shown.
    OverlayDialog *topDialog() const {
        const QList<OverlayDialog *> open = OverlayDialog::openDialogs(window->overlayHost());
        return open.isEmpty() ? nullptr : open.last();
    }

private slots:
    void init() { QVERIFY(startOrderFixture()); }
    void cleanup() { stopOrderFixture(); }

    void enterConfirmsNothing_data() {
        QTest::addColumn<QString>("dialog");
        for (const char *dialog : {"确认重新安装", "删除数据库", "删除文件", "恢复备份", "删除备份"})
            QTest::newRow(dialog) << QString::fromUtf8(dialog);
    }
    void enterConfirmsNothing() {
        QFETCH(QString, dialog);
        listedServer();
        int deletions = 0;
        const ServerBackup backup =
            ServerBackup::fromJson({{"uuid", "u1"}, {"name", "world"}, {"bytes", 1024}, {"is_locked", false}});
        if (dialog == QStringLiteral("确认重新安装")) {
            server->setReply("GET", "/servers/getIntegrationPackage/s1", FakeReply::ok(QJsonObject()));
            auto *page = new ServerReinstallPage(orderServices(), "s1", 10);
            show(page);
            QTRY_COMPARE(page->form().eggId, QStringLiteral("1"));
            QTest::mouseClick(page->reinstallButton(), Qt::LeftButton);
        } else if (dialog == QStringLiteral("删除数据库")) {
            const QJsonObject record{{"id", "d1"}, {"name", "world_db"}, {"username", "u_1"}};
            server->setReply("GET", "/servers/databases/getDatabases/s1", FakeReply::ok(QJsonArray{record}));
            auto *page = new ServerDatabasePage(services(), "s1");
            show(page);
            QTRY_VERIFY(!page->isLoading());
            page->deleteDatabase(ServerDatabase::fromJson(record));
        } else {
            auto *page = new QWidget;
            show(page);
            if (dialog == QStringLiteral("删除文件")) {
                (new DeleteConfirmationDialog(page, *api, "s1", "/world/", {{"level.dat", false}}, {}))->open();
            } else if (dialog == QStringLiteral("恢复备份")) {
                RestoreBackupDialog::show(page, *api, toaster, backup, "s1");
            } else {
                (new DeleteBackupDialog(page, backup, toaster, [&deletions]() -> QCoro::Task<void> {
                    ++deletions;
                    co_return;
                }))->open();
            }
        }
        QPointer<OverlayDialog> open;
        QTRY_VERIFY((open = topDialog()) && open->isVisible());
        QWidget *focus = nullptr;
        QTRY_VERIFY((focus = QApplication::focusWidget()) && (focus == open || open->isAncestorOf(focus)));
        // A question that opens on "取消" is cancelled by Enter; any other focus leaves Enter to nothing.
        auto *cancel = qobject_cast<TextButton *>(focus);
        if (cancel && cancel->text() != QStringLiteral("取消"))
            cancel = nullptr;
        const qsizetype before = server->requests().size();
        QTest::keyClick(focus, Qt::Key_Return);
        if (!cancel)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // A confirmation turns its button busy at once.
        if (open)
            for (const AppButton *button : open->findChildren<AppButton *>())
                QVERIFY2(!button->options().isLoading, qPrintable(button->options().text));
        settleRequests();
        // Pages still loading may ask for more; a confirmation would change something.
        QStringList sent;
        for (const RecordedRequest &request : server->requests().mid(before))
            if (request.method != QStringLiteral("GET"))
                sent.append(request.path);
        QCOMPARE(sent, QStringList());
        QCOMPARE(deletions, 0);
        if (cancel) {
            QVERIFY(!open || open->isClosing());
            return;
        }
        // The question stays open.
        QVERIFY(!open->isClosing());
        QCOMPARE(topDialog(), open.data());
    }
};

KIVO_TEST(TestDestructiveDialogs)
#include "test_destructive_dialogs.moc"

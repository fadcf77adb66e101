#include "backup_page_fixture.h"
#include "test_gate.h"
#include "test_registry.h"
#include "ui/main_window_fixture.h"

#include "cloud_server/server_manage/backup/backup_card.h"
#include "cloud_server/server_manage/backup/create_backup_dialog.h"
#include "cloud_server/server_manage/backup/delete_backup_dialog.h"
#include "cloud_server/server_manage/backup/restore_backup_dialog.h"
#include "cloud_server/server_manage/backup/server_backup_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "controls/text_button.h"
#include "controls/toggle_switch.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/file_download_dialog.h"
#include "theme/theme_helper.h"
#include "theme/tokens/status_colors.h"
#include "utils/start_detached.h"
#include "views/themed_icon.h"

#include "style/app_style.h"
#include "theme/theme_provider.h"
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The backups page: its views, the creation, restore and deletion dialogs, locking and downloading.
class TestServerBackupPage : public QObject, BackupPageFixture {
    Q_OBJECT

    ServerBackupPage *page = nullptr;

    ServerBackupPage *openPage(ServerBackupPage::Fetch fetch = {}) {
        page = new ServerBackupPage(backupServices(), "s1", std::move(fetch));
        show(page);
        return page;
    }
    void openList(const QJsonArray &list) {
        serveBackups(list);
        openPage();
        QTRY_VERIFY(page->view() != ServerBackupPage::View::loading);
    }
    QStringList toastTexts(ToastType type) const { return toasts->texts(type); }

private slots:
    void init() { QVERIFY(startBackups(3)); }
    void cleanup() {
        page = nullptr;
        stopBackups();
    }

    // The empty view; with limit 0 it points to the upgrade page and the bar is gone.
    void emptyView_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("hint");
        QTest::newRow("limit 0") << 0 << "请前往【升级】页面添加备份";
        QTest::newRow("limit 3") << 3 << "点击右下角的【新建备份】按钮创建备份";
    }
    void emptyView() {
        QFETCH(int, limit);
        QFETCH(QString, hint);
        backupRecord->backupLimit = limit;
        openList({});
        QCOMPARE(page->view(), ServerBackupPage::View::empty);
        QVERIFY(page->emptyHint()->isVisible());
        QCOMPARE(page->emptyHint()->text(), hint);
        QVERIFY(!page->findChildren<QLabel *>().isEmpty());
        bool shownEmpty = false;
        for (QLabel *l : page->findChildren<QLabel *>())
            shownEmpty |= l->isVisible() && l->text() == QStringLiteral("暂无备份");
        QVERIFY(shownEmpty);
        QCOMPARE(page->upgradeButton()->isVisible(), limit == 0);
        QCOMPARE(page->bottomBar()->isVisible(), limit > 0);
        if (limit == 0) {
            QTest::mouseClick(page->upgradeButton(), Qt::LeftButton);
            QCOMPARE(navigator->paths, QStringList{"/cloud-server/manage/s1/upgrade"});
        } else {
            QCOMPARE(page->countLabel()->text(), QStringLiteral("0 / 3个备份已为此服务器创建"));
        }
    }

    // A locked backup: orange lock, " 🔒", "解锁备份" and no delete button; an unlocked one the other way.
    void cards() {
        openList({backupJson("u1", "world", true, 512), backupJson("u2", "nightly", false, 1288490188),
                  backupJson("u3", "extra", false, 1536)});
        QCOMPARE(page->view(), ServerBackupPage::View::list);
        QCOMPARE(page->cards().size(), 3);
        BackupCard *locked = page->card("u1");
        QCOMPARE(locked->nameText(), QStringLiteral("world 🔒"));
        QCOMPARE(locked->sizeText(), QStringLiteral("512 B"));
        QCOMPARE(locked->timeText(), QStringLiteral("2025-03-05 10:20:30"));
        QCOMPARE(locked->icon()->name(), QStringLiteral("lock"));
        QCOMPARE(locked->icon()->currentColour(), tokens::status().warning);
        QVERIFY(locked->icon()->isVisible());
        QCOMPARE(locked->tooltipOf(locked->lockButton()), QStringLiteral("解锁备份"));
        QVERIFY(!locked->deleteButton());
        QStringList tips;
        for (IconButton *b : locked->buttons())
            tips.append(locked->tooltipOf(b));
        QCOMPARE(tips, (QStringList{"恢复备份", "下载备份", "解锁备份"}));

        BackupCard *open = page->card("u2");
        QCOMPARE(open->nameText(), QStringLiteral("nightly"));
        QCOMPARE(open->sizeText(), QStringLiteral("1.20 GB"));
        QCOMPARE(open->icon()->name(), QStringLiteral("backup"));
        QCOMPARE(open->icon()->currentColour(), tokens::status().success);
        tips.clear();
        for (IconButton *b : open->buttons())
            tips.append(open->tooltipOf(b));
        QCOMPARE(tips, (QStringList{"恢复备份", "下载备份", "锁定备份", "删除备份"}));
        QVERIFY(open->deleteButton()->isVisible());
        // At the limit the button still opens the dialog: the API server decides.
        QCOMPARE(page->countLabel()->text(), QStringLiteral("3 / 3个备份已为此服务器创建"));
        QTest::mouseClick(page->newBackupButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog<CreateBackupDialog>());
    }

    void notesAreShownWhole() {
        // With the client's own fonts and sheet, as the dialog is seen.
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        openList({});
        QTest::mouseClick(page->newBackupButton(), Qt::LeftButton);
        CreateBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<CreateBackupDialog>()));
        QTRY_VERIFY(dialog->isVisible());
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        int checked = 0;
        for (QLabel *label : labels) {
            if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty())
                continue;
            // Every wrapped line fits inside the label, and the label inside the dialog's card.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            const QRect inPanel(label->mapTo(dialog->panel(), QPoint(0, 0)), label->size());
            QVERIFY2(dialog->panel()->rect().contains(inPanel), qPrintable(label->text()));
            ++checked;
        }
        QVERIFY(checked >= 2);
    }

    void nameValidation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "备份名称不能为空";
        QTest::newRow("30 characters") << QString(30, QChar(0x5B58)) << "";
        QTest::newRow("31 characters") << QString(31, QChar(0x5B58)) << "备份名称不能超过30个字符";
    }
    void nameValidation() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        server->setReply("POST", "/servers/netWorks/create", FakeReply::ok());
        openList({});
        QTest::mouseClick(page->newBackupButton(), Qt::LeftButton);
        CreateBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<CreateBackupDialog>()));
        dialog->nameField()->setText(name);
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        if (!error.isEmpty()) {
            QCOMPARE(dialog->nameError(), error);
            settleRequests();
            QVERIFY(server->requests("/servers/netWorks/create").isEmpty());
            return;
        }
        QTRY_COMPARE(toastTexts(ToastType::success), QStringList{"备份\"" + name + "\"创建成功"});
        QVERIFY(dialog->isClosing());
        QTRY_COMPARE(loads(), 2);
    }

    // What is sent and what the dialog answers: the name and paths trimmed, empty paths as null.
    void createdBackup_data() {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedPaths");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QJsonValue>("ignored");
        QTest::addColumn<QString>("excludeFiles");
        QTest::newRow("blanks, no paths") << "  晨间存档  "
                                          << "" << false << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("paths with blank lines, locked") << "晨间存档"
                                                        << "\n  logs/\ncache/tmp  \n\n"
                                                        << true << QJsonValue("logs/\ncache/tmp") << "logs/\ncache/tmp";
    }
    void createdBackup() {
        QFETCH(QString, typedName);
        QFETCH(QString, typedPaths);
        QFETCH(bool, lock);
        QFETCH(QJsonValue, ignored);
        QFETCH(QString, excludeFiles);
        server->setReply("POST", "/servers/netWorks/create", FakeReply::ok());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        std::optional<CreateBackupDialog::Result> result;
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await CreateBackupDialog::show(window.get(), api.get(), "s1");
            done = true;
        };
        startDetached(run());
        CreateBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<CreateBackupDialog>()));
        dialog->nameField()->setText(typedName);
        dialog->ignoredField()->setPlainText(typedPaths);
        if (lock)
            QTest::mouseClick(dialog->lockSwitch(), Qt::LeftButton);
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QTRY_VERIFY(done);
        const QJsonObject body = server->requests("/servers/netWorks/create").value(0).json().toObject();
        QCOMPARE(body.value("serverId").toString(), QStringLiteral("s1"));
        QCOMPARE(body.value("name").toString(), QStringLiteral("晨间存档"));
        QCOMPARE(body.value("isLocked").toBool(), lock);
        QCOMPARE(body.value("ignored"), ignored);
        QVERIFY(result);
        QCOMPARE(result->value("name"), QStringLiteral("晨间存档"));
        QCOMPARE(result->value("excludeFiles"), excludeFiles);
        QCOMPARE(result->value("isLocked"), lock ? QStringLiteral("true") : QStringLiteral("false"));
    }

    // A refused creation stays in the dialog with its entries, ready again.
    void createFailureStaysInDialog() {
        server->setReply("POST", "/servers/netWorks/create", FakeReply::fail(500, "备份数量已达上限"));
        openList({});
        QTest::mouseClick(page->newBackupButton(), Qt::LeftButton);
        CreateBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<CreateBackupDialog>()));
        dialog->nameField()->setText("夜间");
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QVERIFY(dialog->isSubmitting());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("创建备份失败: 备份数量已达上限"));
        QVERIFY(!dialog->isSubmitting() && !dialog->isClosing());
        QVERIFY(dialog->createButton()->isActive());
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("夜间"));
        QVERIFY(toastTexts(ToastType::success).isEmpty());
        // The dialog says it; no toast repeats it.
        QCOMPARE(toastTexts(ToastType::error), QStringList());
    }

    void lockToggle_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("toast");
        QTest::newRow("unlock") << true << false << "备份\"world\"解锁成功";
        QTest::newRow("unlock fails") << true << true << "解锁备份失败: 锁服务暂不可用";
        QTest::newRow("lock") << false << false << "备份\"world\"锁定成功";
    }
    void lockToggle() {
        QFETCH(bool, locked);
        QFETCH(bool, fails);
        QFETCH(QString, toast);
        server->setReply("POST", "/servers/backups/lock/s1/u1",
                         fails ? FakeReply::fail(500, "锁服务暂不可用") : FakeReply::ok());
        openList({backupJson("u1", "world", locked)});
        BackupCard *card = page->card("u1");
        QTest::mouseClick(card->lockButton(), Qt::LeftButton);
        QVERIFY(card->isLockBusy());
        QTRY_VERIFY(!card->isLockBusy());
        // The one toast of the member's click: neither the request layer nor the console's ticket adds one.
        settleRequests();
        QCOMPARE(toastTexts(ToastType::error), fails ? QStringList{toast} : QStringList());
        QCOMPARE(toastTexts(ToastType::success), fails ? QStringList() : QStringList{toast});
        QTRY_COMPARE(loads(), fails ? 1 : 2);
    }

    // The delete dialog opens for a click that comes through the window, as the user's does.
    void deleteDialogStaysOpenAfterAWindowClick() {
        openList({backupJson("u2", "nightly")});
        IconButton *button = page->card("u2")->deleteButton();
        const QPoint at = button->mapTo(window.get(), button->rect().center());
        QTest::mouseMove(window->windowHandle(), at);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        DeleteBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<DeleteBackupDialog>()) && settled(dialog));
        // Once its fade-in has ended it is still there: nothing of the click dismissed it.
        QPointer<QVariantAnimation> fade = dialog->findChild<QVariantAnimation *>();
        QTRY_VERIFY(!fade || fade->state() == QAbstractAnimation::Stopped);
        QVERIFY(!dialog->isClosing());
        QCOMPARE(page->card("u2")->backup().name, QStringLiteral("nightly"));
    }

    // A locked backup is refused before any request and opens no dialog.
    void deleteLockedRefused() {
        openList({backupJson("u1", "world", true)});
        page->confirmDelete(page->card("u1")->backup());
        QCOMPARE(toastTexts(ToastType::error), QStringList{"此备份已被锁定，无法删除"});
        QVERIFY(!openDialog<DeleteBackupDialog>());
        settleRequests();
        QVERIFY(server->requests("/servers/backups/delete/s1/u1").isEmpty());
    }

    // A failed deletion keeps the dialog and makes it usable again; the next try deletes and reloads.
    void deleteFailureKeepsDialog() {
        server->setReply("POST", "/servers/backups/delete/s1/u2", FakeReply::fail(500, "磁盘忙"));
        openList({backupJson("u2", "nightly")});
        BackupCard *card = page->card("u2");
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        DeleteBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<DeleteBackupDialog>()));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QVERIFY(dialog->isDeleting());
        QVERIFY(card->isDeleteBusy());
        QTRY_COMPARE(toastTexts(ToastType::error), QStringList{"删除备份失败: 磁盘忙"});
        QVERIFY(!dialog->isDeleting() && !dialog->isClosing());
        QVERIFY(dialog->deleteButton()->isActive());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QVERIFY(!card->isDeleteBusy());

        server->setReply("POST", "/servers/backups/delete/s1/u2", FakeReply::ok());
        serveBackups({});
        QPointer<DeleteBackupDialog> shown = dialog;
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        // On a slow machine the closing may have ended, and the dialog gone, before the check runs.
        QTRY_VERIFY(!shown || shown->isClosing());
        QCOMPARE(toastTexts(ToastType::success), QStringList{"备份\"nightly\"删除成功"});
        QTRY_COMPARE(page->view(), ServerBackupPage::View::empty);
    }

    // "删除文件" is set by the row (which flips it) and by the box (which sets it to its own state).
    void restoreTruncate_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("truncate");
        QTest::newRow("untouched") << QStringList{} << false;
        QTest::newRow("row") << QStringList{"row"} << true;
        QTest::newRow("box") << QStringList{"box"} << true;
        QTest::newRow("row twice") << QStringList{"row", "row"} << false;
        QTest::newRow("row, then box") << QStringList{"row", "box"} << false;
    }
    void restoreTruncate() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, truncate);
        server->setReply("POST", "/servers/backups/restore", FakeReply::ok());
        openList({backupJson("u1", "world")});
        QTest::mouseClick(page->card("u1")->restoreButton(), Qt::LeftButton);
        RestoreBackupDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<RestoreBackupDialog>()) && settled(dialog) &&
                    dialog->truncateBox()->width() > 0);
        for (const QString &click : clicks) {
            QWidget *target = click == "row" ? dialog->truncateRow() : static_cast<QWidget *>(dialog->truncateBox());
            const QPoint at = click == "row" ? QPoint(4, target->height() / 2) : target->rect().center();
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
        }
        QCOMPARE(dialog->truncate(), truncate);
        QCOMPARE(dialog->truncateBox()->isChecked(), truncate);
        QPointer<RestoreBackupDialog> shown = dialog;
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QTRY_VERIFY(!shown || shown->isClosing());
        const QJsonObject body = server->requests("/servers/backups/restore").value(0).json().toObject();
        QCOMPARE(body, (QJsonObject{{"serverId", "s1"}, {"uuid", "u1"}, {"truncate", truncate}}));
        QCOMPARE(toastTexts(ToastType::info), QStringList{"回档已开始"});
        settleRequests();
        QCOMPARE(loads(), 1); // the live state shows the restore, not a reload
    }

    // The file name comes from the date the record holds, whatever the local zone; the file lands on disk.
    void downloadToDisk() {
        QTemporaryDir dir;
        savePath = dir.filePath("saved.zip");
        server->setReply("GET", "/files/world.zip", FakeReply::raw("PK\x05\x06zipdata", 200, "application/zip"));
        server->setReply("GET", "/servers/backups/download/s1/u1",
                         FakeReply::ok(server->origin() + "/files/world.zip"));
        openList({backupJson("u1", "world", false, 9, "2025-03-05T23:30:00+08:00")});
        QTest::mouseClick(page->card("u1")->downloadButton(), Qt::LeftButton);
        QTRY_COMPARE(suggestedNames, QStringList{"world_2025-03-05.zip"});
        QPointer<FileDownloadDialog> dialog = window->overlayHost()->findChild<FileDownloadDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY2(QFile::exists(savePath) && QFileInfo(savePath).size() > 0,
                     qPrintable(dialog ? dialog->statusText() : toastTexts(ToastType::error).join('|')));
        QTRY_VERIFY(toastTexts(ToastType::success).contains("文件下载完成"));
    }

    // The member asks to close a running download, and it ends (done or failed) while "确认取消" is open: the
    // question goes at once, unanswered, since nothing is left to cancel; the download keeps its outcome.
    void aDownloadEndingTakesItsCancelQuestion_data() {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("status");
        QTest::newRow("done") << 200 << "下载完成";
        QTest::newRow("failed") << 500 << "下载失败: ";
    }
    void aDownloadEndingTakesItsCancelQuestion() {
        QFETCH(int, httpStatus);
        QFETCH(QString, status);
        QTemporaryDir dir;
        savePath = dir.filePath("saved.zip");
        Gate transfer;
        server->setReply("GET", "/files/big.zip",
                         FakeReply::raw(QByteArray(256 * 1024, 'z'), httpStatus, "application/zip").heldBy(&transfer));
        server->setReply("GET", "/servers/backups/download/s1/u1", FakeReply::ok(server->origin() + "/files/big.zip"));
        openList({backupJson("u1", "world")});
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(page->card("u1")->downloadButton(), Qt::LeftButton);
        QPointer<FileDownloadDialog> dialog;
        QTRY_VERIFY((dialog = openDialog<FileDownloadDialog>()) && settled(dialog));
        QTRY_COMPARE(server->requests("/files/big.zip").size(), 1); // the transfer runs, held by the server
        QVERIFY(dialog->isDownloading());

        clickThroughWindow(dialog->closeButton(), dialog->closeButton()->rect().center());
        QPointer<ConfirmDialog> question;
        QTRY_VERIFY((question = openDialog<ConfirmDialog>()) && settled(question));
        QCOMPARE(question->contentLabel()->text(), QStringLiteral("当前有下载任务，确认取消下载？"));

        transfer.release();
        QTRY_VERIFY2(dialog && dialog->statusText().startsWith(status), qPrintable(dialog ? dialog->statusText() : ""));
        // Gone with the transfer's end, not with the dialog a second or three later.
        QVERIFY(!question || question->isClosing());
        QTRY_VERIFY(!question);
        QVERIFY(!dialog || dialog->statusText().startsWith(status));
        if (httpStatus == 200)
            QTRY_COMPARE(QFileInfo(savePath).size(), qint64(256 * 1024));
    }

    // Neither an empty address nor a reply without one opens the download dialog.
    void downloadFailures_data() {
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QString>("toastStart");
        QTest::newRow("empty address") << true << "获取备份下载链接失败";
        QTest::newRow("no body") << false << "下载备份失败: ";
    }
    void downloadFailures() {
        QFETCH(bool, hasBody);
        QFETCH(QString, toastStart);
        server->setReply("GET", "/servers/backups/download/s1/u1", hasBody ? FakeReply::ok("") : FakeReply::ok());
        openList({backupJson("u1", "world")});
        QTest::mouseClick(page->card("u1")->downloadButton(), Qt::LeftButton);
        QTRY_VERIFY(!toastTexts(ToastType::error).isEmpty());
        settleRequests();
        QCOMPARE(toastTexts(ToastType::error).size(), 1);
        const QString shown = toastTexts(ToastType::error).constFirst();
        QVERIFY2(shown.startsWith(toastStart) && (hasBody ? shown == toastStart : shown.size() > toastStart.size()),
                 qPrintable(shown));
        QVERIFY(!window->overlayHost()->findChild<FileDownloadDialog *>());
        QVERIFY(suggestedNames.isEmpty());
    }

    // Two loads overlap and the older one ends last: the newer list stays.
    void olderLoadEndingLastChangesNothing() {
        std::vector<std::unique_ptr<Gate>> gates;
        gates.push_back(std::make_unique<Gate>());
        gates.push_back(std::make_unique<Gate>());
        const QList<QList<ServerBackup>> replies{{ServerBackup::fromJson(backupJson("old", "deleted since"))},
                                                 {ServerBackup::fromJson(backupJson("new", "kept"))}};
        int calls = 0;
        int ended = 0;
        openPage([&](QString) -> QCoro::Task<QList<ServerBackup>> {
            const int n = calls++;
            co_await gates.at(size_t(n))->wait();
            ++ended;
            co_return replies.at(n);
        });
        page->loadBackups();
        QCOMPARE(calls, 2);
        gates[1]->release();
        QTRY_COMPARE(page->view(), ServerBackupPage::View::list);
        gates[0]->release();
        QTRY_COMPARE(ended, 2);
        QCoreApplication::processEvents();
        QCOMPARE(page->cards().size(), 1);
        QVERIFY(page->card("new"));
        QVERIFY(!page->card("old"));
    }
};

KIVO_TEST(TestServerBackupPage)
#include "test_server_backup_page.moc"

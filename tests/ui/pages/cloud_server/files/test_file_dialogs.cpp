#include "test_registry.h"
#include "ui/pages/cloud_server/server_manage_fixture.h"

#include "cloud_server/server_manage/files/dialogs/decompress_waiting_dialog.h"
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/dialogs/file_drop_overlay.h"
#include "cloud_server/server_manage/files/dialogs/ftp_info_dialog.h"
#include "cloud_server/server_manage/files/dialogs/option_card.h"
#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"
#include "controls/app_button.h"
#include "controls/icon_button.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "utils/start_detached.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <variant>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

Q_DECLARE_METATYPE(std::optional<kivo::cloud::UploadType>)

// The file manager's dialogs, opened over the real main window's overlay host against the fake API server.
class TestFileDialogs : public QObject, ServerManageFixture {
    Q_OBJECT

    QWidget *context() {
        auto *page = new QWidget;
        show(page);
        return page;
    }
    // A click on the dimmed area beside the card.
    static void clickOutside(OverlayDialog *dialog) { QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4)); }
    static void press(AppButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void press(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Runs a dialog's show() to its end and keeps what it completed with.
    template <typename T> struct Outcome {
        bool done = false;
        T value{};
    };
    template <typename T> static QCoro::Task<void> keep(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
        outcome->value = co_await std::move(task);
        outcome->done = true;
    }
    template <typename D> D *openDialog() {
        D *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = window->overlayHost()->findChild<D *>()) != nullptr); }();
        return shown(dialog);
    }
    // The host shows a new overlay on its next layout pass.
    template <typename D> static D *shown(D *dialog) {
        [&] { QTRY_VERIFY(dialog->isVisible()); }();
        return dialog;
    }

    QList<DeleteEntry> entries(const QStringList &names) {
        QList<DeleteEntry> out;
        for (const QString &name : names)
            out.append({name.endsWith('/') ? name.chopped(1) : name, name.endsWith('/')});
        return out;
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void deleteQuestionNamesWhatIsDeleted_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("countLine");
        QTest::addColumn<bool>("warning");
        QTest::newRow("one file") << QStringList{"eula.txt"} << "您确定要删除以下文件吗？" << QString() << false;
        QTest::newRow("one folder") << QStringList{"world/"} << "您确定要删除以下文件吗？" << QString() << true;
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << "您确定要删除以下内容吗？"
                                   << "共 2 个文件/文件夹：" << false;
        QTest::newRow("a file and a folder") << QStringList{"a.txt", "logs/"} << "您确定要删除以下内容吗？"
                                             << "共 2 个文件/文件夹：" << true;
    }
    void deleteQuestionNamesWhatIsDeleted() {
        QFETCH(QStringList, names);
        QFETCH(QString, question);
        QFETCH(QString, countLine);
        QFETCH(bool, warning);
        auto *dialog = new DeleteConfirmationDialog(context(), *api, "s1", "/", entries(names), {});
        dialog->open();
        shown(dialog);
        QCOMPARE(dialog->question(), question);
        auto *count = dialog->findChild<QLabel *>("deleteCount");
        QCOMPARE(count ? count->text() : QString(), countLine);
        // One entry is a row of its own; several are lines of the list.
        QStringList shown;
        for (auto *label : dialog->findChildren<QLabel *>("deleteEntryName"))
            shown.append(label->text());
        if (QListView *list = dialog->entryList())
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                QVERIFY(list->viewport()->rect().contains(list->visualRect(index)));
                shown.append(index.data().toString());
            }
        QStringList expected;
        for (const auto &entry : entries(names))
            expected.append(entry.name);
        QCOMPARE(shown, expected);
        QCOMPARE(dialog->findChild<QWidget *>("folderWarning") != nullptr, warning);
        if (warning)
            QVERIFY(dialog->findChild<QWidget *>("folderWarning")->isVisible());
    }

    // Names inside the folder, never full paths; the caller's action runs, then the dialog closes with true.
    void deleteSendsNamesWithTheFolderPath() {
        server->setReply("POST", "/servers/files/deleteFile", FakeReply::ok());
        int deleted = 0;
        auto outcome = std::make_shared<Outcome<std::optional<bool>>>();
        startDetached(keep(DeleteConfirmationDialog::show(context(), api.get(), "s1", "/world/",
                                                          entries({"region/", "level.dat"}), [&] { ++deleted; }),
                           outcome));
        auto *dialog = openDialog<DeleteConfirmationDialog>();
        press(dialog->deleteButton());
        QVERIFY(!dialog->deleteButton()->isActive());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>(true));
        QCOMPARE(deleted, 1);
        const auto request = server->lastRequest("/servers/files/deleteFile");
        QVERIFY(request);
        QCOMPARE(request->json().toObject(),
                 (QJsonObject{{"serverId", "s1"}, {"path", "/world/"}, {"files", QJsonArray{"region", "level.dat"}}}));
    }

    void deleteFailureStaysInTheDialog() {
        server->setReply("POST", "/servers/files/deleteFile", FakeReply::fail(500, "磁盘忙"));
        int deleted = 0;
        auto *dialog = new DeleteConfirmationDialog(context(), *api, "s1", "/", entries({"a.txt"}), [&] { ++deleted; });
        dialog->open();
        shown(dialog);
        press(dialog->deleteButton());
        QVERIFY(dialog->isDeleting());
        QTRY_COMPARE(dialog->errorText(), QStringLiteral("删除失败: 磁盘忙"));
        QVERIFY(!dialog->isDeleting());
        QVERIFY(dialog->deleteButton()->isActive());
        QVERIFY(dialog->cancelButton()->isEnabled());
        QVERIFY(!dialog->isClosing());
        QCOMPARE(deleted, 0);
        // The next attempt clears the error and can succeed.
        server->setReply("POST", "/servers/files/deleteFile", FakeReply::ok());
        press(dialog->deleteButton());
        QCOMPARE(dialog->errorText(), QString());
        QTRY_COMPARE(deleted, 1);
        QVERIFY(dialog->isClosing());
    }

    void deleteClosedOutsideStillReportsTheDeletion() {
        server->setReply("POST", "/servers/files/deleteFile", FakeReply::ok());
        int deleted = 0;
        auto outcome = std::make_shared<Outcome<std::optional<bool>>>();
        startDetached(keep(DeleteConfirmationDialog::show(context(), api.get(), "s1", "/", entries({"a.txt", "b/"}),
                                                          [&] { ++deleted; }),
                           outcome));
        auto *dialog = openDialog<DeleteConfirmationDialog>();
        press(dialog->deleteButton());
        clickOutside(dialog);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::nullopt);
        QTRY_COMPARE(deleted, 1);
        QCOMPARE(server->requestCount("/servers/files/deleteFile"), 1);
    }

    void deleteCancelClosesWithFalse() {
        auto outcome = std::make_shared<Outcome<std::optional<bool>>>();
        startDetached(
            keep(DeleteConfirmationDialog::show(context(), api.get(), "s1", "/", entries({"a.txt"}), {}), outcome));
        press(openDialog<DeleteConfirmationDialog>()->cancelButton());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>(false));
        QCOMPARE(server->requestCount("/servers/files/deleteFile"), 0);
    }

    void decompressionOffersOneButtonAtTheEnd_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("button");
        QTest::newRow("done") << true << "解压完成"
                              << "解压已完成，文件已解压至当前目录" << QString() << "确定";
        QTest::newRow("failed") << false << "解压失败"
                                << "解压失败"
                                << "压缩包已损坏或格式不受支持"
                                << "关闭";
    }
    void decompressionOffersOneButtonAtTheEnd() {
        QFETCH(bool, succeeds);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QString, button);
        server->setReply("POST", "/servers/files/decompress",
                         succeeds ? FakeReply::ok() : FakeReply::fail(400, "压缩包已损坏或格式不受支持"));
        int completed = 0;
        auto outcome = std::make_shared<Outcome<std::monostate>>();
        auto task = [](QCoro::Task<void> t, std::shared_ptr<Outcome<std::monostate>> o) -> QCoro::Task<void> {
            co_await std::move(t);
            o->done = true;
        };
        startDetached(task(DecompressWaitingDialog::show(
                               context(), api.get(), "/backups/", "world.zip", [&] { ++completed; }, "s1"),
                           outcome));
        auto *dialog = openDialog<DecompressWaitingDialog>();
        // While it runs: no button at all, and a click outside does nothing.
        QCOMPARE(dialog->state(), DecompressWaitingDialog::State::running);
        QCOMPARE(dialog->title(), QStringLiteral("正在解压"));
        QCOMPARE(dialog->message(), QStringLiteral("正在解压文件，请稍候...\n解压时长取决于压缩包大小，请耐心等待"));
        QVERIFY(dialog->panel()->findChildren<AppButton *>().isEmpty());
        QVERIFY(dialog->panel()->findChildren<TextButton *>().isEmpty());
        clickOutside(dialog);
        QVERIFY(!dialog->isClosing());

        QTRY_VERIFY(dialog->state() != DecompressWaitingDialog::State::running);
        QCOMPARE(server->lastRequest("/servers/files/decompress")->json().toObject(),
                 (QJsonObject{{"serverId", "s1"}, {"path", "/backups/"}, {"file", "world.zip"}}));
        QCOMPARE(dialog->title(), title);
        QCOMPARE(dialog->message(), message);
        QCOMPARE(dialog->detail(), detail);
        QCOMPARE(dialog->panel()->findChildren<AppButton *>().size(), 1);
        QCOMPARE(dialog->actionButton()->options().text, button);
        clickOutside(dialog);
        QVERIFY(!dialog->isClosing());
        press(dialog->actionButton());
        QVERIFY(dialog->isClosing());
        QCOMPARE(completed, succeeds ? 1 : 0);
        QTRY_VERIFY(outcome->done);
    }

    void sftpAddressIsCopiedExactly() {
        auto record = makeServer("s1");
        record->allocation.ipAlias = QStringLiteral("127.0.0.7");
        record->allocation.port = 2022;
        record->sftpUsername = QStringLiteral("maple.3f2a");
        auto *dialog = new FtpInfoDialog(context(), *record, services());
        dialog->open();
        shown(dialog);
        QCOMPARE(dialog->addressText(), QStringLiteral("sftp://127.0.0.7:2022"));
        QCOMPARE(dialog->userName(), QStringLiteral("maple.3f2a"));
        QApplication::clipboard()->clear();
        press(dialog->copyAddressButton());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sftp://127.0.0.7:2022"));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"已复制到剪贴板"});
        press(dialog->copyUserButton());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("maple.3f2a"));
        // The guide opens on the help site; the dialog shows no password.
        press(dialog->guideLink());
        QCOMPARE(opened, QList<QUrl>{QUrl("http://127.0.0.1:9/post/15")});
        for (auto *label : dialog->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("密码:")));
        clickOutside(dialog);
        QVERIFY(dialog->isClosing());
    }

    // The overlay covers the whole page, names the folder shown and lets every click through to what lies below.
    void dropOverlayLetsThePointerThrough() {
        auto *page = context();
        auto *button = new QPushButton(QStringLiteral("下面的按钮"), page);
        button->setGeometry(40, 40, 160, 40);
        button->show();
        int clicks = 0;
        QObject alive; // the connection ends before what it captures
        connect(button, &QPushButton::clicked, &alive, [&] { ++clicks; });
        auto *overlay = new FileDropOverlay(page);
        QCOMPARE(overlay->currentPath(), QStringLiteral("/"));
        QVERIFY(!overlay->isVisible());
        overlay->setOverlayVisible(true);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), page->rect());
        page->resize(page->width() - 100, page->height());
        QCOMPARE(overlay->geometry(), page->rect());

        // What a click at the button's place reaches, as the window routes it.
        QWidget *top = page->window();
        const QPoint at = button->mapTo(top, button->rect().center());
        QWidget *target = top->childAt(at);
        QCOMPARE(target, button);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
        QCOMPARE(clicks, 1);

        // Only a new colour redraws the dashed frame.
        DashedBorderPainter same = overlay->borderPainter();
        QVERIFY(!same.shouldRepaint(overlay->borderPainter()));
        same.color = Qt::red;
        QVERIFY(same.shouldRepaint(overlay->borderPainter()));
        overlay->setOverlayVisible(false);
        QVERIFY(!overlay->isVisible());
    }

    void uploadTypeAnswers_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<std::optional<UploadType>>("answer");
        QTest::newRow("files") << "files" << std::optional(UploadType::files);
        QTest::newRow("folder") << "folder" << std::optional(UploadType::folder);
        QTest::newRow("cancel") << "cancel" << std::optional(UploadType::cancel);
        QTest::newRow("click outside") << "outside" << std::optional<UploadType>();
    }
    void uploadTypeAnswers() {
        QFETCH(QString, choice);
        QFETCH(std::optional<UploadType>, answer);
        auto outcome = std::make_shared<Outcome<std::optional<UploadType>>>();
        startDetached(keep(UploadTypeDialog::show(context()), outcome));
        auto *dialog = openDialog<UploadTypeDialog>();
        if (choice == "files")
            press(dialog->filesCard());
        else if (choice == "folder")
            press(dialog->folderCard());
        else if (choice == "cancel")
            press(dialog->cancelButton());
        else
            clickOutside(dialog);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, answer);
    }
};

KIVO_TEST(TestFileDialogs)

#include "test_file_dialogs.moc"

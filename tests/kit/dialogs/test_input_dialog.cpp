#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/input_dialog.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using kivo::test::Gate;
using kivo::test::KitWindow;

class TestInputDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    InputDialog *openDialog() {
        auto dialogs = OverlayDialog::openDialogs(kit->host);
        auto *dialog = dialogs.isEmpty() ? nullptr : qobject_cast<InputDialog *>(dialogs.last());
        if (dialog && !QTest::qWaitFor([dialog] { return dialog->isVisible(); }, ::kivo::test::kWaitBoundMs))
            return nullptr;
        return dialog;
    }
    static QCoro::Task<std::optional<QString>> echo(QString text) { co_return text; }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void startingSelection_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("isFilename");
        QTest::addColumn<QString>("selected");
        QTest::newRow("file name") << "report.txt" << true << "report";
        QTest::newRow("last extension only") << "archive.tar.gz" << true << "archive.tar";
        QTest::newRow("dot file") << ".env" << true << ".env";
        QTest::newRow("no extension") << "notes" << true << "notes";
        QTest::newRow("not a file name") << "report.txt" << false << "report.txt";
        QTest::newRow("empty") << "" << true << "";
    }
    void startingSelection() {
        QFETCH(QString, initial);
        QFETCH(bool, isFilename);
        QFETCH(QString, selected);
        auto task = InputDialog::show(kit->window.get(), {.title = "重命名",
                                                          .icon = "edit",
                                                          .confirmText = "确定",
                                                          .onConfirm = &echo,
                                                          .initialValue = initial,
                                                          .isFilename = isFilename});
        auto *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->field()->text(), initial);
        QCOMPARE(dialog->field()->selectedText(), selected);
        QCOMPARE(dialog->field()->selectionStart(), selected.isEmpty() ? -1 : 0);
        QTRY_VERIFY(dialog->field()->hasFocus()); // once the new window is active
        dialog->cancel();
        QCOMPARE(test::await(std::move(task)), std::nullopt);
    }

    void rejectedInputShowsTheMessageAndSkipsTheAction() {
        QStringList validated;
        int confirms = 0;
        auto task =
            InputDialog::show(kit->window.get(), {.title = "新建文件夹",
                                                  .icon = "create_new_folder",
                                                  .confirmText = "创建",
                                                  .onConfirm = [&](QString t) -> QCoro::Task<std::optional<QString>> {
                                                      ++confirms;
                                                      co_return t;
                                                  },
                                                  .validator = [&](const QString &t) -> std::optional<QString> {
                                                      validated << t;
                                                      if (t.isEmpty())
                                                          return QStringLiteral("名称不能为空");
                                                      return std::nullopt;
                                                  }});
        auto *dialog = openDialog();
        QTest::keyClicks(dialog->field(), "   ");
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QCOMPARE(validated, QStringList{QString()});
        QCOMPARE(dialog->errorText(), QStringLiteral("名称不能为空"));
        QCOMPARE(confirms, 0);
        QVERIFY(!dialog->isClosing());

        // Cancelling with the error showing still completes with nothing.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(test::await(std::move(task)), std::nullopt);
        QCOMPARE(confirms, 0);
    }

    void confirmResultBecomesTheDialogResult() {
        Gate gate;
        QString received;
        auto task =
            InputDialog::show(kit->window.get(), {.title = "重命名",
                                                  .icon = "edit",
                                                  .confirmText = "确定",
                                                  .onConfirm = [&](QString t) -> QCoro::Task<std::optional<QString>> {
                                                      received = t;
                                                      co_await gate.wait();
                                                      co_return t + QStringLiteral(".txt");
                                                  },
                                                  .validator = [](const QString &) { return std::optional<QString>(); },
                                                  .prefixIcon = "description",
                                                  .inputHint = "请输入名称"});
        auto *dialog = openDialog();
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("请输入名称"));
        QTest::keyClicks(dialog->field(), "  plan ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(received, QStringLiteral("plan"));
        QVERIFY(dialog->isBusy());
        QVERIFY(dialog->confirmButton()->options().isLoading);
        QVERIFY(dialog->confirmButton()->options().loadingText.isEmpty());
        // Enter while busy does not submit twice.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QCOMPARE(gate.calls, 1);
        gate.release();
        QCOMPARE(test::await(std::move(task)), std::optional<QString>("plan.txt"));
    }

    void failedActionKeepsTheDialogOpenWithTheError() {
        Gate gate;
        auto task =
            InputDialog::show(kit->window.get(), {.title = "重命名",
                                                  .icon = "edit",
                                                  .confirmText = "确定",
                                                  .onConfirm = [&](QString t) -> QCoro::Task<std::optional<QString>> {
                                                      co_await gate.wait();
                                                      co_return t;
                                                  },
                                                  .initialValue = "a.txt"});
        auto *dialog = openDialog();
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        gate.fail();
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(dialog->errorText(), QStringLiteral("操作失败: 网络错误"));
        QVERIFY(!dialog->isClosing());
        QVERIFY(dialog->confirmButton()->isActive());
        // Another try succeeds.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        gate.release();
        QCOMPARE(test::await(std::move(task)), std::optional<QString>("a.txt"));
    }

    void clickOutsideDoesNotClose() {
        auto task = InputDialog::show(kit->window.get(), {.title = "新建文件夹",
                                                          .icon = "create_new_folder",
                                                          .confirmText = "创建",
                                                          .onConfirm = &echo,
                                                          .hint = "在当前目录下创建",
                                                          .currentLocationText = "/data"});
        auto *dialog = openDialog();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dialog->isClosing());
        const auto labels = dialog->panel()->findChildren<QLabel *>();
        const bool hasLocation = std::any_of(labels.begin(), labels.end(),
                                             [](QLabel *l) { return l->text() == QStringLiteral("当前位置: /data"); });
        QVERIFY(hasLocation);
        dialog->cancel();
        QCOMPARE(test::await(std::move(task)), std::nullopt);
    }
};

KIVO_TEST(TestInputDialog)
#include "test_input_dialog.moc"

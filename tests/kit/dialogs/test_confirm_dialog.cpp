#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "kit/kit_fixture.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace kivo;
using kivo::test::Gate;
using kivo::test::KitWindow;

class TestConfirmDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void showsTitleContentAndBothButtons() {
        QPointer dialog = showConfirmDialog(kit->window.get(), "删除好友", "确定要删除该好友吗？",
                                            {.icon = "delete", .iconColor = QColor(Qt::red)});
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(OverlayDialog::openDialogs(kit->host), QList<OverlayDialog *>{dialog.get()});
        QCOMPARE(dialog->contentLabel()->text(), QStringLiteral("确定要删除该好友吗？"));
        QCOMPARE(dialog->contentLabel()->width(), 400);
        QVERIFY(dialog->cancelButton()->isVisible());
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("取消"));
        QCOMPARE(dialog->confirmButton()->options().text, QStringLiteral("确定"));
        // The dialog covers the window, so the page under it takes no clicks.
        QCOMPARE(dialog->geometry(), kit->host->rect());
        const QRect card = dialog->panel()->geometry();
        QVERIFY(qAbs(card.center().x() - 640) <= 1);
    }

    void confirmRunsTheActionOnceWithASpinnerThenCloses() {
        Gate gate;
        bool finishedWith = false;
        QPointer dialog = showConfirmDialog(kit->window.get(), "退出登录", "确定要退出登录吗？",
                                            {.onConfirm = [&gate] { return gate.wait(); }});
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&](const QVariant &r) { finishedWith = r.toBool(); });
        QTRY_VERIFY(dialog->isVisible());
        click(dialog->confirmButton());
        QVERIFY(dialog->isBusy());
        QVERIFY(dialog->confirmButton()->options().isLoading);
        QCOMPARE(dialog->confirmButton()->options().loadingText, QStringLiteral("处理中..."));
        QCOMPARE(dialog->confirmButton()->spinnerSize(), 16.0);
        QCOMPARE(dialog->confirmButton()->spinnerStroke(), 2.0);
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->cancelButton()->currentColor(), ThemeHelper::disabledColor());
        click(dialog->confirmButton());
        QCOMPARE(gate.calls, 1);
        QVERIFY(!dialog->isClosing());

        gate.release();
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QVERIFY(finishedWith);
        QTRY_VERIFY(!dialog);
    }

    void failedActionLeavesTheDialogOpenAndReady() {
        Gate gate;
        QPointer dialog = showConfirmDialog(kit->window.get(), "踢出玩家", "确定要踢出该玩家吗？",
                                            {.onConfirm = [&gate] { return gate.wait(); }});
        QTRY_VERIFY(dialog->isVisible());
        click(dialog->confirmButton());
        gate.fail();
        QTRY_VERIFY(!dialog->isBusy());
        QVERIFY(!dialog->isClosing());
        QVERIFY(dialog->confirmButton()->isActive());
        QVERIFY(dialog->cancelButton()->isEnabled());
        // Ready for another try.
        click(dialog->confirmButton());
        QCOMPARE(gate.calls, 2);
        gate.release();
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }

    void confirmOnlyNoticeJustCloses() {
        QPointer dialog = showConfirmDialog(kit->window.get(), "房间已解散", "房主已解散房间",
                                            {.icon = "warning", .showCancel = false});
        QVERIFY(!dialog->cancelButton());
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->panel()->findChildren<TextButton *>().size(), 0);
        click(dialog->confirmButton());
        QTRY_VERIFY(!dialog);
    }

    void cancelClosesFirstThenRunsOnCancel() {
        bool ranAfterClose = false;
        bool confirmed = false;
        QPointer<ConfirmDialog> dialog;
        dialog = showConfirmDialog(kit->window.get(), "防火墙提示", "是否允许？",
                                   {.onConfirm = [&]() -> QCoro::Task<void> {
                                        confirmed = true;
                                        co_return;
                                    },
                                    .onCancel = [&] { ranAfterClose = dialog && dialog->isFinished(); }});
        QTRY_VERIFY(dialog->cancelButton()->isVisible());
        click(dialog->cancelButton());
        QVERIFY(ranAfterClose);
        QVERIFY(!confirmed);
        QTRY_VERIFY(!dialog);
    }

    void barrierClickClosesWithoutCallbacks() {
        bool cancelled = false;
        bool confirmed = false;
        QPointer dialog = showConfirmDialog(kit->window.get(), "提示", "暂未实现",
                                            {.onConfirm = [&]() -> QCoro::Task<void> {
                                                 confirmed = true;
                                                 co_return;
                                             },
                                             .onCancel = [&] { cancelled = true; }});
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(dialog->isClosing());
        QVERIFY(!cancelled && !confirmed);
        QTRY_VERIFY(!dialog);
    }

    void dismissWhileBusyLetsTheActionFinishWithoutASecondClose() {
        Gate gate;
        int finishedCount = 0;
        QPointer dialog = showConfirmDialog(kit->window.get(), "转让房主", "确定要转让房主吗？",
                                            {.onConfirm = [&gate] { return gate.wait(); }});
        QObject alive; // the connection ends before what it captures
        connect(dialog, &OverlayDialog::finished, &alive, [&] { ++finishedCount; });
        QTRY_VERIFY(dialog->isVisible());
        click(dialog->confirmButton());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(finishedCount, 1);
        gate.release();
        QTRY_VERIFY(!dialog);
        QCOMPARE(finishedCount, 1);
        QCOMPARE(gate.calls, 1);
    }

    void twoDialogsCloseByIdentity() {
        QPointer first = showConfirmDialog(kit->window.get(), "一", "first");
        QPointer second = showConfirmDialog(kit->window.get(), "二", "second");
        QCOMPARE(OverlayDialog::openDialogs(kit->host).size(), 2);
        first->close(false);
        QTRY_VERIFY(!first);
        QVERIFY(second && !second->isClosing());
        QCOMPARE(OverlayDialog::openDialogs(kit->host), QList<OverlayDialog *>{second.get()});
    }
};

KIVO_TEST(TestConfirmDialog)
#include "test_confirm_dialog.moc"

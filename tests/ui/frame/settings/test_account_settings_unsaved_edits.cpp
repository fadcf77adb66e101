#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"

#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "overlay/overlay_host.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/security_privacy_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The member's settings in the real main window: a nickname typed and not saved is dropped only when the member
// agrees ("注意！你尚未保存更改！"), whichever way the page or the overlay is left.
class TestAccountSettingsUnsavedEdits : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    QWidget *screen = nullptr;

    OverlayHost *host() const { return window->overlayHost(); }
    static void clickAt(QWidget *widget, QPoint point) { clickThroughWindow(widget, point); }
    static void clickOn(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    OverlayDialog *settingsDialog() const {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(host()))
            if (dialog->findChild<SettingsOverlay *>())
                return dialog;
        return nullptr;
    }
    // The question on top of the overlay, once it is shown and settled.
    ConfirmDialog *question() const {
        const auto open = OverlayDialog::openDialogs(host());
        auto *dialog = open.isEmpty() ? nullptr : qobject_cast<ConfirmDialog *>(open.last());
        return dialog && dialog->isVisible() && dialog->panel()->isVisible() ? dialog : nullptr;
    }
    static bool hasLabel(QWidget *widget, const QString &text) {
        const auto labels = widget->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel *l) { return l->text() == text; });
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
        fx.server.setReply(
            "GET", "/user/getInfoBySetting",
            FakeReply::ok(QJsonObject{{"userInfo", QJsonObject{{"nickname", QStringLiteral("柯沃玩家")}}},
                                      {"badgeList", QJsonArray()}}));
    }
    void init() { openMainWindow(window, screen); }
    void cleanup() { closeMainWindow(window); }
    void cleanupTestCase() { fx.tearDown(); }

    void editsAreDroppedOnlyWhenTheMemberAgrees_data() {
        QTest::addColumn<QString>("action");
        for (const char *action : {"selected entry", "another entry", "Escape", "close button", "outside", "sign out"})
            QTest::newRow(action) << QString::fromUtf8(action);
    }
    void editsAreDroppedOnlyWhenTheMemberAgrees() {
        QFETCH(QString, action);
        showSettingsOverlay(screen, fx.app.frame());
        QPointer<OverlayDialog> dialog = settingsDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        SettingsOverlay *overlay = dialog->findChild<SettingsOverlay *>();
        QPointer<PersonalSettingsPage> page = qobject_cast<PersonalSettingsPage *>(overlay->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && page->nicknameField()->isVisible());
        QLineEdit *field = page->nicknameField();
        QCOMPARE(field->text(), QStringLiteral("柯沃玩家"));
        clickOn(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("XYZ"));
        QCOMPARE(field->text(), QStringLiteral("柯沃玩家XYZ"));
        QTRY_VERIFY(page->saveBar()->isBarVisible());
        const QString selected = overlay->selectedEntry();
        const QString other = QStringLiteral("安全与隐私");

        const auto act = [&] {
            if (action == QStringLiteral("selected entry"))
                clickOn(overlay->entryButton(selected));
            else if (action == QStringLiteral("another entry"))
                clickOn(overlay->entryButton(other));
            else if (action == QStringLiteral("Escape"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (action == QStringLiteral("sign out"))
                clickOn(overlay->entryButton(SettingsOverlay::signOutEntry()));
            else if (action == QStringLiteral("close button"))
                clickOn(overlay->findChild<QWidget *>(QStringLiteral("settingsCloseButton")));
            else
                clickAt(overlay, QPoint(5, overlay->height() / 2));
        };
        const auto keptAsTyped = [&] {
            QVERIFY(dialog && !dialog->isClosing());
            QCOMPARE(overlay->currentPage(), page.data());
            QCOMPARE(overlay->selectedEntry(), selected);
            QCOMPARE(field->text(), QStringLiteral("柯沃玩家XYZ"));
            QVERIFY(page->saveBar()->isBarVisible());
        };

        act();
        if (action == QStringLiteral("selected entry")) {
            QCoreApplication::processEvents();
            QVERIFY(!question());
            keptAsTyped();
            return;
        }
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = question()) != nullptr);
        QVERIFY(hasLabel(asking, QStringLiteral("提示")));
        QCOMPARE(asking->contentLabel()->text(), QStringLiteral("注意！你尚未保存更改！"));
        keptAsTyped();
        if (QTest::currentTestFailed())
            return;
        // "取消" keeps the edit where it was.
        clickOn(asking->cancelButton());
        QTRY_VERIFY(host()->findChildren<ConfirmDialog *>().isEmpty());
        keptAsTyped();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(QApplication::focusWidget() && overlay->isAncestorOf(QApplication::focusWidget()));

        // Asked again, "确定" drops it.
        act();
        QTRY_VERIFY((asking = question()) != nullptr);
        clickOn(asking->confirmButton());
        if (action == QStringLiteral("sign out")) {
            // Only then the sign-out question; "取消" there stays signed in, in the overlay.
            QTRY_VERIFY((asking = question()) != nullptr &&
                        asking->contentLabel()->text() == QStringLiteral("确定要退出登录吗？"));
            clickOn(asking->cancelButton());
            QTRY_VERIFY(host()->findChildren<ConfirmDialog *>().isEmpty());
            QVERIFY(dialog && !dialog->isClosing());
            QVERIFY(fx.core().user.isLoggedIn());
        } else if (action == QStringLiteral("another entry")) {
            QTRY_VERIFY(!page);
            QCOMPARE(overlay->selectedEntry(), other);
            QVERIFY(qobject_cast<SecurityPrivacyPage *>(overlay->currentPage()));
            QVERIFY(!dialog->isClosing());
        } else {
            QTRY_VERIFY(!dialog || dialog->isClosing());
        }
    }

    // Without edits nothing asks: another entry shows at once and the close button closes.
    void nothingToLoseLeavesAtOnce() {
        showSettingsOverlay(screen, fx.app.frame());
        QPointer<OverlayDialog> dialog = settingsDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        SettingsOverlay *overlay = dialog->findChild<SettingsOverlay *>();
        auto *page = qobject_cast<PersonalSettingsPage *>(overlay->currentPage());
        QTRY_VERIFY(!page->isLoading());
        clickOn(overlay->entryButton(QStringLiteral("外观主题")));
        QCOMPARE(overlay->selectedEntry(), QStringLiteral("外观主题"));
        clickOn(overlay->findChild<QWidget *>(QStringLiteral("settingsCloseButton")));
        QVERIFY(!dialog || dialog->isClosing());
        QVERIFY(!question());
    }
};

KIVO_TEST(TestAccountSettingsUnsavedEdits)
#include "test_account_settings_unsaved_edits.moc"

#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"
#include "ui/whole_client/key_walk.h"

#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "overlay/overlay_host.h"
#include "pages/account/personal_settings_page.h"
#include "style/app_style.h"
#include "style/focus_ring.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The member's settings and the kit's questions by keys alone, in the real main window: the save bar never hides
// the focused control and takes no focus away, a question opens with the focus on a button, and Tab leaves a
// multi-line field.
class TestSettingsKeys : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    QWidget *screen = nullptr;

    OverlayHost *host() const { return window->overlayHost(); }
    KeyWalk keys() const { return KeyWalk(window.get()); }

    // The personal settings opened, the nickname reached by Tab and an edit typed into it: the save bar is up.
    PersonalSettingsPage *editNicknameByKeys() {
        OverlayDialog *dialog = showSettingsOverlay(screen, fx.app.frame());
        if (!dialog)
            return nullptr;
        auto *overlay = dialog->findChild<SettingsOverlay *>();
        auto *page = overlay ? qobject_cast<PersonalSettingsPage *>(overlay->currentPage()) : nullptr;
        if (!page ||
            !QTest::qWaitFor([page] { return !page->isLoading() && page->nicknameField()->isVisible(); }, kWaitBoundMs))
            return nullptr;
        if (!keys().tabTo(page->nicknameField()).isEmpty())
            return nullptr;
        keys().press(Qt::Key_End);
        keys().type(QStringLiteral("XYZ"));
        if (!QTest::qWaitFor([page] { return page->saveBar()->isVisible(); }, kWaitBoundMs))
            return nullptr;
        return page;
    }
    // Where `control` lies over the bar's card, in the page; empty when it does not.
    static QRect underBar(const SaveBar *bar, const QWidget *control) {
        QWidget *page = bar->parentWidget();
        const QRect card = bar->barRect().translated(bar->pos());
        const QRect shown(control->mapTo(page, QPoint(0, 0)), control->size());
        return shown.intersected(card);
    }

private slots:
    void initTestCase() {
        AppStyle::install(); // as the client's start-up does
        fx.setUp();
        fx.signIn();
        fx.server.setReply(
            "GET", "/user/getInfoBySetting",
            FakeReply::ok(QJsonObject{{"userInfo", QJsonObject{{"nickname", QStringLiteral("柯沃玩家")},
                                                               {"introduction", QStringLiteral("你好")}}},
                                      {"badgeList", QJsonArray()}}));
        fx.server.setReply("POST", "/user/saveInfo", FakeReply::ok(true));
    }
    void init() { openMainWindow(window, screen); }
    void cleanup() { closeMainWindow(window); }
    void cleanupTestCase() { fx.tearDown(); }

    // With unsaved edits, every control Tab stops at on the page lies above the bar, typing included; the bar's
    // own buttons come after the page's controls, as they lie below them.
    void focusedControlStaysAboveTheSaveBar() {
        PersonalSettingsPage *page = editNicknameByKeys();
        QVERIFY(page);
        SaveBar *bar = page->saveBar();
        QStringList hidden;
        QWidget *lastOnPage = page->nicknameField();
        for (int i = 0; i < 40 && !bar->isAncestorOf(KeyWalk::focus()); ++i) {
            keys().press(Qt::Key_Tab);
            QWidget *focus = KeyWalk::focus();
            QVERIFY2(focus && page->isAncestorOf(focus),
                     qPrintable(QStringLiteral("Tab left the page before the bar, at ") + KeyWalk::describe(focus)));
            if (bar->isAncestorOf(focus))
                break;
            lastOnPage = focus;
            if (!underBar(bar, focus).isEmpty())
                hidden << KeyWalk::describe(focus);
            // Typing goes where the member sees it.
            if (auto *edit = qobject_cast<QTextEdit *>(focus); edit && !edit->isReadOnly()) {
                keys().type(QStringLiteral("ab"));
                QVERIFY(edit->toPlainText().endsWith(QStringLiteral("ab")));
                if (!underBar(bar, focus).isEmpty())
                    hidden << KeyWalk::describe(focus) + QStringLiteral(" while typed in");
            }
        }
        QVERIFY2(hidden.isEmpty(),
                 qPrintable(QStringLiteral("under the save bar: ") + hidden.join(QStringLiteral(", "))));
        QCOMPARE(KeyWalk::focus(), bar->resetButton());
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), lastOnPage);
    }

    // "保存" pressed by keys: once saved, the focus is back on the page where the member left it for the bar, and
    // a further Enter leaves the settings open.
    void focusStaysOnThePageAfterSaving() {
        PersonalSettingsPage *page = editNicknameByKeys();
        QVERIFY(page);
        QPointer<OverlayDialog> dialog = OverlayDialog::openDialogs(host()).constLast();
        SaveBar *bar = page->saveBar();
        // Back from the bar's first button: the control the member leaves for it.
        QVERIFY(keys().tabTo(bar->resetButton()).isEmpty());
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *before = KeyWalk::focus();
        QVERIFY(before && page->isAncestorOf(before) && !bar->isAncestorOf(before));
        QVERIFY(keys().tabTo(bar->saveButton()).isEmpty());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE(KeyWalk::focus(), before);
        QVERIFY(FocusRing::ringOn(before));
        QCOMPARE(page->nicknameField()->text(), QStringLiteral("柯沃玩家XYZ"));
        QVERIFY(dialog && !dialog->isClosing());
    }

    // A question opens with the focus, ring shown, on the button Enter then presses: "取消" (the unsaved edits,
    // any question), "确定" only for one that just moves on and for a notice without "取消".
    void questionOpensWithTheFocusOnAButton_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("focusOnCancel");
        QTest::newRow("unsaved edits") << QStringLiteral("unsaved edits") << true;
        QTest::newRow("question") << QStringLiteral("question") << true;
        QTest::newRow("moving on") << QStringLiteral("moving on") << false;
        QTest::newRow("notice") << QStringLiteral("notice") << false;
    }
    void questionOpensWithTheFocusOnAButton() {
        QFETCH(QString, question);
        QFETCH(bool, focusOnCancel);
        PersonalSettingsPage *page = nullptr;
        if (question == QStringLiteral("unsaved edits")) {
            page = editNicknameByKeys();
            QVERIFY(page);
            keys().press(Qt::Key_Escape);
        } else {
            // The member's keyboard is in use, as when a key opens the question.
            auto *field = new QLineEdit(screen);
            field->show();
            QVERIFY(keys().tabTo(field).isEmpty());
            ConfirmDialogOptions options;
            options.enterConfirms = question == QStringLiteral("moving on");
            options.showCancel = question != QStringLiteral("notice");
            showConfirmDialog(screen, QStringLiteral("提示"), QStringLiteral("确定吗？"), options);
        }
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = qobject_cast<ConfirmDialog *>(OverlayDialog::openDialogs(host()).constLast())));
        QWidget *expected = focusOnCancel ? static_cast<QWidget *>(asking->cancelButton()) : asking->confirmButton();
        QTRY_COMPARE(KeyWalk::focus(), expected);
        QVERIFY(FocusRing::ringOn(expected));
        auto result = asking->result();
        keys().press(Qt::Key_Return);
        QCOMPARE(await(std::move(result)).toBool(), !focusOnCancel);
        if (page) {
            QVERIFY(page->saveBar()->isVisible());
            QCOMPARE(page->nicknameField()->text(), QStringLiteral("柯沃玩家XYZ"));
        }
    }

    // Tab leaves a multi-line field as it leaves a one-line one; the text keeps no tab character.
    void tabLeavesMultiLineFields_data() {
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain text") << true;
        QTest::newRow("rich text") << false;
    }
    void tabLeavesMultiLineFields() {
        QFETCH(bool, plain);
        auto *column = new QVBoxLayout(screen);
        QWidget *field = plain ? static_cast<QWidget *>(new QPlainTextEdit(screen)) : new QTextEdit(screen);
        auto *next = new QLineEdit(screen);
        column->addWidget(field);
        column->addWidget(next);
        QTRY_VERIFY(field->isVisible() && next->isVisible());
        QVERIFY(keys().tabTo(field).isEmpty());
        keys().type(QStringLiteral("hi"));
        keys().press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), next);
        const QString text = plain ? static_cast<QPlainTextEdit *>(field)->toPlainText()
                                   : static_cast<QTextEdit *>(field)->toPlainText();
        QCOMPARE(text, QStringLiteral("hi"));
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), field);
    }
};

KIVO_TEST(TestSettingsKeys)
#include "test_settings_keys.moc"

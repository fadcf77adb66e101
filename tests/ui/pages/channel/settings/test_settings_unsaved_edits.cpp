#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"
#include "ui/pages/channel/settings/settings_test_replies.h"

#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/channel_basic_settings_page.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/channel/settings/group_basic_settings_page.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// Unsaved edits in the settings overlays of a server, a group and a channel, in the real main window: whatever would
// drop them asks first ("注意！你尚未保存更改！"), and a click on the entry already shown leaves the page alone.
class TestSettingsUnsavedEdits : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    QWidget *screen = nullptr;

    OverlayHost *host() const { return window->overlayHost(); }
    // A click of the mouse at a point of a widget, reaching whatever lies there in the window.
    static void clickAt(QWidget *widget, QPoint point) { clickThroughWindow(widget, point); }
    static void clickOn(QWidget *widget) { clickAt(widget, widget->rect().center()); }

    SettingsOverlayFrame *open(const QString &kind) {
        if (kind == QStringLiteral("server"))
            return showChannelSettingsOverlay(screen, fx.app.channels(), "S1", "柯沃开黑官方", "10001");
        SettingsOverlayFrame *overlay = nullptr;
        if (kind == QStringLiteral("group"))
            overlay = new GroupSettingsDialog(screen, fx.app.channels(), "G1", "闲聊", "S1", {});
        else
            overlay = new GroupChannelSettingsDialog(screen, fx.app.channels(), "S1", "大厅", "C1", {});
        overlay->open();
        return overlay;
    }
    // The basic page's name field once the page shows what the server holds.
    static AppTextField *loadedNameField(QWidget *page) {
        if (auto *basic = qobject_cast<BasicSettingsPage *>(page))
            return !basic->isLoading() && basic->nameField()->text() == QStringLiteral("柯沃开黑官方")
                       ? basic->nameField()
                       : nullptr;
        if (auto *group = qobject_cast<GroupBasicSettingsPage *>(page))
            return group->nameField();
        auto *channel = qobject_cast<ChannelBasicSettingsPage *>(page);
        return channel && !channel->isLoading() ? channel->nameField() : nullptr;
    }
    // The question on top of the overlay, once it is shown and settled.
    ConfirmDialog *question() const {
        const auto open = OverlayDialog::openDialogs(host());
        auto *dialog = open.isEmpty() ? nullptr : qobject_cast<ConfirmDialog *>(open.last());
        return dialog && dialog->isVisible() && dialog->panel()->isVisible() ? dialog : nullptr;
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
        fx.server.setReply(
            "GET", "/channel/getChannelPermissions/S1",
            FakeReply::ok(serverPowersReply({"edit_channel", "edit_role", "delete_channel", "repeal_invite"},
                                            {"edit_channel", "edit_role", "delete_channel", "repeal_invite"})));
        const QJsonObject info{{"name", "柯沃开黑官方"},
                               {"introduce", "[{\"insert\":\"欢迎\\n\"}]"},
                               {"inviteId", "820001"},
                               {"backgroundColorId", "p1"},
                               {"backgroundColor", QJsonArray{"FF4E54C8", "FF8F94FB"}},
                               {"backgroundFontColor", "FFFFFFFF"},
                               {"isPublic", false},
                               {"defaultChannel", "c1"},
                               {"defaultWelcomeChannel", "c1"},
                               {"level", 3},
                               {"colorPresets", QJsonArray{}}};
        fx.server.setReply("GET", "/channel/getChannelInfo/S1", FakeReply::ok(info));
        fx.server.setReply("GET", "/channelSon/getChannelSonList/S1/text",
                           FakeReply::ok(QJsonArray{QJsonObject{{"id", "c1"}, {"name", "欢迎"}, {"type", "text"}}}));
        fx.server.setReply("GET", "/channelSon/getSonAssistance/C1",
                           FakeReply::ok(QJsonObject{{"id", "C1"},
                                                     {"channelId", "S1"},
                                                     {"groupId", "G1"},
                                                     {"name", "大厅"},
                                                     {"type", "text"},
                                                     {"maxNum", 0}}));
        await(fx.core().channels.loadChannelPermission("S1"));
    }
    void init() { openMainWindow(window, screen); }
    void cleanup() { closeMainWindow(window); }
    void cleanupTestCase() { fx.tearDown(); }

    void editsAreDroppedOnlyWhenTheMemberAgrees_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("other"); // another entry of the menu
        const QList<QPair<QString, QString>> kinds{{"server", "成员"}, {"group", "分组权限"}, {"channel", "频道权限"}};
        for (const auto &[kind, other] : kinds)
            for (const char *action : {"selected entry", "another entry", "Escape", "close button", "outside"})
                QTest::addRow("%s, %s", qPrintable(kind), action) << kind << QString::fromUtf8(action) << other;
    }
    void editsAreDroppedOnlyWhenTheMemberAgrees() {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QString, other);
        QPointer<SettingsOverlayFrame> overlay = open(kind);
        QTRY_VERIFY(overlay->isVisible());
        QPointer<QWidget> page = overlay->currentPage();
        QVERIFY(page);
        AppTextField *field = nullptr;
        QTRY_VERIFY((field = loadedNameField(page)) != nullptr);
        clickOn(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("XYZ"));
        const QString typed = field->text();
        QVERIFY(typed.endsWith(QStringLiteral("XYZ")));
        SaveBar *bar = page->findChild<SaveBar *>();
        QTRY_VERIFY(bar->isBarVisible());
        const QString selected = overlay->selectedTitle();

        const auto act = [&] {
            if (action == QStringLiteral("selected entry"))
                clickOn(overlay->menuEntry(selected));
            else if (action == QStringLiteral("another entry"))
                clickOn(overlay->menuEntry(other));
            else if (action == QStringLiteral("Escape"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (action == QStringLiteral("close button"))
                clickOn(overlay->closeButton());
            else
                clickAt(overlay, QPoint(5, overlay->height() / 2));
        };
        const auto keptAsTyped = [&] {
            QVERIFY(overlay && !overlay->isClosing());
            QCOMPARE(overlay->currentPage(), page.data());
            QCOMPARE(overlay->selectedTitle(), selected);
            QCOMPARE(field->text(), typed);
            QVERIFY(bar->isBarVisible());
        };

        act();
        if (action == QStringLiteral("selected entry")) {
            // Nothing to ask and nothing to rebuild.
            QCoreApplication::processEvents();
            QVERIFY(!question());
            keptAsTyped();
            return;
        }
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = question()) != nullptr);
        QCOMPARE(asking->contentLabel()->text(), QStringLiteral("注意！你尚未保存更改！"));
        keptAsTyped();
        if (QTest::currentTestFailed())
            return;
        // "取消" keeps the edits where they were.
        clickOn(asking->cancelButton());
        // Gone once it has faded out: until then it still lies over the window.
        QTRY_VERIFY(host()->findChildren<ConfirmDialog *>().isEmpty());
        keptAsTyped();
        if (QTest::currentTestFailed())
            return;
        // The keyboard is back in the overlay, where it was before the question.
        QTRY_VERIFY(QApplication::focusWidget() && overlay->isAncestorOf(QApplication::focusWidget()));

        // Asked again, "确定" drops them.
        act();
        QTRY_VERIFY((asking = question()) != nullptr);
        clickOn(asking->confirmButton());
        if (action == QStringLiteral("another entry")) {
            QTRY_VERIFY(!page);
            QCOMPARE(overlay->selectedTitle(), other);
            QVERIFY(overlay->currentPage());
            QVERIFY(!overlay->isClosing());
        } else {
            QTRY_VERIFY(!overlay || overlay->isClosing());
        }
    }
};

KIVO_TEST(TestSettingsUnsavedEdits)
#include "test_settings_unsaved_edits.moc"

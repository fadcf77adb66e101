#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/channel/settings/settings_gallery_window.h"

#include "controls/save_bar.h"
#include "dialogs/overlay_dialog.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_permission_page.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/settings_overlay_frame.h"
#include "pages/channel/settings/widgets/permission_status_button.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"

#include <QPointer>
#include <QTabBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// A dialog's opening animation has ended.
bool permissionTabsDialogOpened(OverlayDialog *dialog) {
    return dialog && dialog->panel()->graphicsEffect() == nullptr;
}

} // namespace

// The tab bars of permission groups on the roles page and on the group and channel override pages,
// opened the way a member opens them in the signed-in window: every tab can be seen and clicked.
class TestPermissionTabsInWindow : public QObject {
    Q_OBJECT

    SettingsGalleryWindow ui;

    SettingsOverlayFrame *openedOverlay() {
        const auto dialogs = OverlayDialog::openDialogs(ui.window->overlayHost());
        return dialogs.isEmpty() ? nullptr : qobject_cast<SettingsOverlayFrame *>(dialogs.last());
    }

    // The server settings from the server header's menu.
    SettingsOverlayFrame *openServerSettings() {
        ui.router->go(QStringLiteral("/channel/20001/30002"));
        ChannelPage *server = nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                server = ui.window->findChild<ChannelPage *>();
                return server && server->isVisible() && !server->isLoading() &&
                       ui.app.core->channels.permissionChannelId() == QStringLiteral("20001");
            },
            30000);
        if (!loaded || !DevServerWindow::clickWhereShown(server->header(), server->header()->rect().center()))
            return nullptr;
        CustomContextMenu *menu = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    const auto dialogs = OverlayDialog::openDialogs(ui.window->overlayHost());
                    menu = dialogs.isEmpty() ? nullptr : qobject_cast<CustomContextMenu *>(dialogs.last());
                    return permissionTabsDialogOpened(menu);
                },
                30000))
            return nullptr;
        for (QWidget *entry : menu->entries()) {
            auto *item = qobject_cast<ContextMenuEntry *>(entry);
            if (item && item->text() == QStringLiteral("服务器设置")) {
                DevServerWindow::clickWhereShown(item, item->rect().center());
                break;
            }
        }
        SettingsOverlayFrame *overlay = nullptr;
        if (!QTest::qWaitFor([&] { return permissionTabsDialogOpened(overlay = openedOverlay()); }, 30000))
            return nullptr;
        return overlay;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        await(ui.app.core->channels.loadChannelPermission("20001"));
    }
    void cleanupTestCase() { ui.stop(); }
    void cleanup() { ui.closeDialogs(); }

    void everyTabCanBeReachedTheFirstTime_data() {
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("entry");
        QTest::newRow("roles page") << "server" << QStringLiteral("角色权限");
        QTest::newRow("group overrides") << "group" << QStringLiteral("分组权限");
        QTest::newRow("channel overrides") << "channel" << QStringLiteral("频道权限");
    }
    void everyTabCanBeReachedTheFirstTime() {
        QFETCH(QString, overlay);
        QFETCH(QString, entry);
        SettingsOverlayFrame *frame = nullptr;
        if (overlay == "server") {
            frame = openServerSettings();
        } else {
            if (overlay == "group")
                frame = new GroupSettingsDialog(ui.window.get(), ui.app.channels(), "40002", QStringLiteral("闲聊"),
                                                "20001", {});
            else
                frame = new GroupChannelSettingsDialog(ui.window.get(), ui.app.channels(), "20001",
                                                       QStringLiteral("大厅"), "30002", {});
            frame->open();
            QTRY_VERIFY(permissionTabsDialogOpened(frame));
        }
        QVERIFY(frame);
        QWidget *menuEntry = frame->menuEntry(entry);
        QVERIFY(menuEntry && menuEntry->isVisible());
        QVERIFY(DevServerWindow::clickWhereShown(menuEntry, menuEntry->rect().center()));
        QCOMPARE(frame->selectedTitle(), entry);

        QTabBar *tabs = nullptr;
        QPointer<PermissionSettingsPage> roles = qobject_cast<PermissionSettingsPage *>(frame->currentPage());
        QPointer<GroupPermissionPage> overrides = qobject_cast<GroupPermissionPage *>(frame->currentPage());
        if (roles) {
            QTRY_VERIFY(!roles->isLoading());
            tabs = roles->tabBar();
        } else {
            QVERIFY(overrides);
            QTRY_VERIFY(!overrides->isLoading() && overrides->hasCatalogue());
            tabs = overrides->tabBar();
        }
        QTRY_VERIFY(tabs->isVisible());
        QVERIFY(tabs->count() > 2);
        // The bar is as high as its tabs and shows each of them whole.
        QTRY_VERIFY(tabs->height() >= tabs->tabRect(0).height());
        for (int i = tabs->count() - 1; i >= 0; --i) {
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
            QVERIFY(DevServerWindow::clickWhereShown(tabs, tabs->tabRect(i).center()));
            QCOMPARE(tabs->currentIndex(), i);
        }

        // A permission of the second tab changes with a click.
        QVERIFY(DevServerWindow::clickWhereShown(tabs, tabs->tabRect(1).center()));
        if (roles) {
            QWidget *toggle = nullptr;
            for (auto *candidate : roles->findChildren<QWidget *>())
                if (candidate->accessibleName() == QStringLiteral("switch") && candidate->isVisible()) {
                    toggle = candidate;
                    break;
                }
            QVERIFY(toggle);
            const bool granted = roles->selectedRole()->permissionsGroup.at(0).channelPermissions.at(0).isAuthorize;
            QVERIFY(DevServerWindow::clickWhereShown(toggle, toggle->rect().center()));
            QCOMPARE(roles->selectedRole()->permissionsGroup.at(0).channelPermissions.at(0).isAuthorize, !granted);
            QTRY_VERIFY(roles->saveBar()->isBarVisible());
            QVERIFY(ui.shoot(QStringLiteral("roles_page_tab_bar")));
        } else {
            const QList<PermissionStatusButton *> buttons = overrides->statusButtons();
            QVERIFY(!buttons.isEmpty() && buttons.first()->isVisible());
            QVERIFY(!overrides->isChanged());
            // The three segments side by side; the one of the current flag does not react.
            PermissionStatusButton *button = buttons.first();
            for (int segment = 0; segment < 3 && !overrides->isChanged(); ++segment)
                QVERIFY(DevServerWindow::clickWhereShown(
                    button, QPoint(button->width() * (2 * segment + 1) / 6, button->height() / 2)));
            QVERIFY(overrides->isChanged());
            QTRY_VERIFY(overrides->saveBar()->isBarVisible());
        }
    }
};

KIVO_TEST(TestPermissionTabsInWindow)
#include "test_permission_tabs_in_window.moc"

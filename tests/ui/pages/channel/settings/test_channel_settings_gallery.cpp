#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/channel/settings/settings_gallery_window.h"

#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/channel_basic_settings_page.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/channel/settings/delete_channel_dialog.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The settings overlays of a demo server, its group and its channel over the development server, in
// the dark and light themes under tests/gallery/ of the build tree.
class TestChannelSettingsGallery : public QObject {
    Q_OBJECT

    SettingsGalleryWindow ui;

private slots:
    void initTestCase() {
        QVERIFY(ui.start());
        // The demo member created "柯沃开黑官方" and holds every power there.
        await(ui.app.core->channels.loadChannelPermission("20001"));
    }
    void cleanupTestCase() { ui.stop(); }

    void serverOverlayWithBasicSettingsAndDeletion() {
        QPointer overlay = showChannelSettingsOverlay(ui.window.get(), ui.app.channels(), "20001",
                                                      QStringLiteral("柯沃开黑官方"), "10001");
        auto *page = qobject_cast<BasicSettingsPage *>(overlay->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(!overlay->isClosing() && overlay->isVisible());
        page->nameField()->setText(QStringLiteral("柯沃开黑官方 2"));
        QVERIFY(ui.shoot("server_settings_basic"));
        auto *scroll = page->findChild<QScrollArea *>();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QVERIFY(ui.shoot("server_settings_basic_defaults"));

        overlay->activate(QStringLiteral("删除服务器"));
        auto *dialog = qobject_cast<DeleteChannelDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).last());
        QVERIFY(dialog);
        dialog->nameField()->setText(QStringLiteral("柯沃开黑"));
        QTRY_VERIFY(dialog->panel()->graphicsEffect() == nullptr);
        QVERIFY(ui.shoot("server_settings_delete"));
        ui.closeDialogs();
    }

    void groupAndChannelOverlays() {
        auto *group =
            new GroupSettingsDialog(ui.window.get(), ui.app.channels(), "40002", QStringLiteral("闲聊"), "20001", {});
        group->open();
        QTRY_VERIFY(group->panel()->graphicsEffect() == nullptr);
        QVERIFY(ui.shoot("group_settings"));
        ui.closeDialogs();

        auto *channel = new GroupChannelSettingsDialog(ui.window.get(), ui.app.channels(), "20001",
                                                       QStringLiteral("大厅"), "30002", {});
        channel->open();
        auto *page = qobject_cast<ChannelBasicSettingsPage *>(channel->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(channel->panel()->graphicsEffect() == nullptr);
        QVERIFY(ui.shoot("channel_settings"));
        ui.closeDialogs();
    }
};

KIVO_TEST(TestChannelSettingsGallery)
#include "test_channel_settings_gallery.moc"

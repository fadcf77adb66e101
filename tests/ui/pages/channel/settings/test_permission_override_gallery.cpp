#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/channel/settings/settings_gallery_window.h"

#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_permission_page.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/settings/widgets/group_role_member_popup.h"
#include "pages/channel/settings/widgets/permission_status_button.h"
#include "popups/popup_overlay.h"

#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The override pages of a demo group and channel and their picker over the development server, in
// the dark and light themes under tests/gallery/ of the build tree.
class TestPermissionOverrideGallery : public QObject {
    Q_OBJECT

    SettingsGalleryWindow ui;

private slots:
    void initTestCase() {
        QVERIFY(ui.start());
        await(ui.app.core->channels.loadChannelPermission("20001"));
    }
    void cleanupTestCase() { ui.stop(); }

    void groupOverridesAndPicker() {
        auto *group =
            new GroupSettingsDialog(ui.window.get(), ui.app.channels(), "40002", QStringLiteral("闲聊"), "20001", {});
        group->open();
        group->activate(QStringLiteral("分组权限"));
        QPointer page = qobject_cast<GroupPermissionPage *>(group->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && page->hasCatalogue());
        QTRY_VERIFY(group->panel()->graphicsEffect() == nullptr);
        QCOMPARE(page->entries().size(), 2);
        page->statusButtons()[1]->tapSegment(2);
        QVERIFY(ui.shoot("group_permission_overrides"));

        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTRY_VERIFY(page->picker()->card());
        auto *popup = page->picker()->card()->findChild<GroupRoleMemberPopup *>();
        QVERIFY(popup);
        QTRY_VERIFY(!popup->isLoading() && popup->memberRows().size() == GroupRoleMemberPopup::kPageSize);
        QVERIFY(ui.shoot("group_permission_picker"));
        page->picker()->controller()->hideOverlay();
        ui.closeDialogs();
    }

    void channelOverrides() {
        auto *channel = new GroupChannelSettingsDialog(ui.window.get(), ui.app.channels(), "20001",
                                                       QStringLiteral("大厅"), "30002", {});
        channel->open();
        channel->activate(QStringLiteral("频道权限"));
        QPointer page = qobject_cast<GroupPermissionPage *>(channel->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && page->hasCatalogue());
        QTRY_VERIFY(channel->panel()->graphicsEffect() == nullptr);
        QCOMPARE(page->entries().size(), 1);
        QVERIFY(ui.shoot("channel_permission_overrides"));
        ui.closeDialogs();
    }
};

KIVO_TEST(TestPermissionOverrideGallery)
#include "test_permission_override_gallery.moc"

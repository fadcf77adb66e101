#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/channel/settings/settings_gallery_window.h"

#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/change_role_dialog.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/channel/settings/invite_records_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/member_role_cell.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/channel/settings/settings_row_list.h"
#include "popups/popup_overlay.h"

#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The member management, the invitation links and a link's invitees of a demo server over the
// development server, in the dark and light themes under tests/gallery/ of the build tree.
class TestMemberSettingsGallery : public QObject {
    Q_OBJECT

    SettingsGalleryWindow ui;

private slots:
    void initTestCase() {
        QVERIFY(ui.start());
        // The demo member created "柯沃开黑官方" and holds every power there.
        await(ui.app.core->channels.loadChannelPermission("20001"));
    }
    void cleanupTestCase() { ui.stop(); }

    void membersLinksAndInvitees() {
        QPointer overlay = showChannelSettingsOverlay(ui.window.get(), ui.app.channels(), "20001",
                                                      QStringLiteral("柯沃开黑官方"), "10001");
        overlay->activate(QStringLiteral("成员"));
        auto *members = qobject_cast<MemberSettingsPage *>(overlay->currentPage());
        QVERIFY(members);
        QTRY_VERIFY(members->rowList()->rowCount() >= 20);
        QTRY_VERIFY(!overlay->isClosing() && overlay->isVisible());
        QVERIFY(ui.shoot("server_settings_members"));

        MemberRoleCell *withPill = nullptr;
        for (auto *cell : members->findChildren<MemberRoleCell *>())
            if (!withPill && cell->morePopup())
                withPill = cell;
        QVERIFY(withPill);
        withPill->morePopup()->controller()->showOverlay();
        QTRY_VERIFY(withPill->morePopup()->card());
        QVERIFY(ui.shoot("server_settings_members_roles"));
        withPill->morePopup()->controller()->hideOverlay();

        QTRY_COMPARE(members->roles().size(), 6);
        QPointer<ChangeRoleDialog> roles = members->showChangeRoleDialog(0);
        QTRY_VERIFY(roles->panel()->graphicsEffect() == nullptr);
        QVERIFY(ui.shoot("server_settings_member_roles_dialog"));
        roles->close();
        QTRY_VERIFY(!roles);

        overlay->activate(QStringLiteral("邀请链接"));
        auto *links = qobject_cast<InviteSettingsPage *>(overlay->currentPage());
        QVERIFY(links);
        QTRY_VERIFY(links->rowList()->rowCount() >= 20);
        QVERIFY(ui.shoot("server_settings_invites"));

        int used = 0;
        while (used < links->invites().size() && links->invites().at(used).acceptNum < 8)
            ++used;
        InviteRecordsDialog *dialog = links->showInviteRecords(used);
        QTRY_VERIFY(dialog->rowList()->rowCount() > 0);
        QTRY_VERIFY(dialog->panel()->graphicsEffect() == nullptr);
        QVERIFY(ui.shoot("server_settings_invitees"));
        dialog->close();
    }
};

KIVO_TEST(TestMemberSettingsGallery)
#include "test_member_settings_gallery.moc"

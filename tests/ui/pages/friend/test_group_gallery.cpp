#include "dev_server_process.h"
#include "kit/open_dialog.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/session_item_page.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "pages/friend/widgets/rename_group_dialog.h"
#include "routes/app_router.h"
#include "views/user_avatar.h"

#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Group conversations against the development server: the member panel, adding members, renaming and
// creating a group, saved in both themes under tests/gallery/ of the build tree.
class TestGroupGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }
    template <typename T> T *openDialog() const { return liveDialog<T>(ui.window->overlayHost()); }
    SessionItemPage *openGroup() {
        ui.router->go(QStringLiteral("/friend/session-item/s-group"));
        if (!QTest::qWaitFor([this] { return qobject_cast<SessionItemPage *>(ui.router->currentPage()) != nullptr; },
                             ::kivo::test::kWaitBoundMs))
            return nullptr;
        return qobject_cast<SessionItemPage *>(ui.router->currentPage());
    }
    static bool rowsLoaded(GroupRightPanel *panel) {
        for (const GroupUser &user : panel->members())
            if (FriendRow *row = panel->row(user.userId); !row || row->avatar()->isLoading())
                return false;
        return !panel->members().isEmpty() && !panel->isBusy();
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void memberPanelAndAddingMembers() {
        SessionItemPage *page = openGroup();
        QVERIFY(page);
        QTRY_VERIFY(qobject_cast<GroupRightPanel *>(page->panel()));
        auto *panel = qobject_cast<GroupRightPanel *>(page->panel());
        QTRY_VERIFY_WITH_TIMEOUT(rowsLoaded(panel), 10000);
        QCOMPARE(panel->members().size(), 20);
        QVERIFY(panel->hasMore());
        shoot(QStringLiteral("friend_group_panel"));

        QTest::mouseClick(page->addMembersButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog<MultiSelectFriendDialog>());
        auto *picker = openDialog<MultiSelectFriendDialog>();
        QTRY_VERIFY(!picker->isLoading());
        QVERIFY(picker->friends().size() >= 2);
        picker->toggle(picker->friends().at(0).userId);
        picker->toggle(picker->friends().at(1).userId);
        QTRY_VERIFY(picker->row(picker->friends().at(1).userId) &&
                    !picker->row(picker->friends().at(1).userId)->avatar()->isLoading());
        shoot(QStringLiteral("friend_group_add_members"));
        picker->confirm();
        QTRY_VERIFY(!openDialog<MultiSelectFriendDialog>());
        QTRY_VERIFY(qobject_cast<GroupRightPanel *>(page->panel()));
    }

    void renameFollowsThePush() {
        SessionItemPage *page = openGroup();
        QVERIFY(page);
        QTRY_VERIFY(page->session());
        auto *frame = ui.window->findChild<FriendPage *>();
        QVERIFY(frame);
        emit frame->renameGroupRequested(QStringLiteral("s-group"), page->session()->title);
        QTRY_VERIFY(openDialog<RenameGroupDialog>());
        auto *dialog = openDialog<RenameGroupDialog>();
        QTRY_VERIFY(!dialog->field()->selectedText().isEmpty());
        shoot(QStringLiteral("friend_group_rename"));
        dialog->field()->setText(QStringLiteral("周末开黑二群"));
        dialog->rename();
        QTRY_VERIFY(!openDialog<RenameGroupDialog>());
        QTRY_COMPARE(page->titleLabel()->text(), QStringLiteral("周末开黑二群"));
    }

    void creatingAGroupOpensIt() {
        QVERIFY(openGroup());
        auto *frame = ui.window->findChild<FriendPage *>();
        QVERIFY(frame);
        emit frame->createGroupRequested();
        QTRY_VERIFY(openDialog<MultiSelectFriendDialog>());
        auto *picker = openDialog<MultiSelectFriendDialog>();
        QTRY_VERIFY(picker->friends().size() >= 2);
        picker->toggle(picker->friends().at(0).userId);
        picker->toggle(picker->friends().at(1).userId);
        picker->confirm();
        QTRY_VERIFY(!openDialog<MultiSelectFriendDialog>());
        QTRY_VERIFY(ui.router->currentLocation().startsWith(QStringLiteral("/friend/session-item/g-")));
        QTRY_VERIFY(frame->openSessionId().value_or(QString()).startsWith(QStringLiteral("g-")));
    }
};

KIVO_TEST(TestGroupGallery)
#include "test_group_gallery.moc"

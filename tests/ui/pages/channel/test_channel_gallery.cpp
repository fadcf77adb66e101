#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/text_channel_page.h"
#include "pages/channel/widgets/member_list.h"
#include "routes/app_router.h"
#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QTest>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::test;

// A server against the development server: its tree, a text channel with members, a group being
// dragged, the header menu and a previewed server, saved in both themes under tests/gallery/.
class TestChannelGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }
    TextChannelPage *openChannel(const QString &path) {
        ui.router->go(path);
        TextChannelPage *page = nullptr;
        const auto ready = [&] {
            page = qobject_cast<TextChannelPage *>(ui.router->currentPage());
            return page && !page->isLoading() && page->channelSon() && !page->memberList()->showsSkeleton();
        };
        if (!QTest::qWaitFor(ready, ::kivo::test::kWaitBoundMs))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void serverPageWithMembersAndMenu() {
        TextChannelPage *page = openChannel(QStringLiteral("/channel/20001/30002"));
        QVERIFY(page);
        QTRY_COMPARE(page->messages().size(), 50);
        auto *server = ui.window->findChild<ChannelPage *>();
        QVERIFY(server);
        QTRY_VERIFY(!server->isLoading());
        QVERIFY(server->isEditable());
        QTRY_VERIFY(page->canSend());
        shoot(QStringLiteral("channel_text_members"));

        // A group held over the first group: the hint shows where it lands.
        auto *groups = server->tree();
        auto *second = groups->lists().at(1);
        QMimeData *mime = DragAndDropLists::listMimeData(second);
        QDragEnterEvent enter(QPoint(20, 4), Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(groups->lists().at(0), &enter);
        QVERIFY(server->groupHint()->isVisible());
        shoot(QStringLiteral("channel_group_drag"));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(groups->lists().at(0), &leave);
        QVERIFY(!server->groupHint()->isVisible());
        delete mime;

        server->header()->showChannelMenu();
        QTRY_COMPARE(OverlayDialog::openDialogs().size(), 1);
        OverlayDialog *menu = OverlayDialog::openDialogs().first();
        const auto settled = [menu] {
            for (const auto *animation : menu->findChildren<QVariantAnimation *>())
                if (animation->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        };
        QTRY_VERIFY(settled()); // the menu's fade-in
        shoot(QStringLiteral("channel_header_menu"));
        menu->dismiss();
        QTRY_VERIFY(!server->header()->isMenuOpen());
    }

    void previewedServerShowsItsBanner() {
        TextChannelPage *page = openChannel(QStringLiteral("/channel/20004/30031"));
        QVERIFY(page);
        QVERIFY(page->previewBanner()->isVisible());
        auto *server = ui.window->findChild<ChannelPage *>();
        QTRY_VERIFY(server->isPreview());
        shoot(QStringLiteral("channel_preview"));
    }
};

KIVO_TEST(TestChannelGallery)
#include "test_channel_gallery.moc"

#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "dialogs/overlay_dialog.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "pages/channel/text_channel_page.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "popups/popup_overlay.h"
#include "routes/app_router.h"

#include <QPointer>
#include <QScrollArea>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// A server's text channel in the signed-in window against the development server: switching
// channels, a member's profile card from the member column, and the server header's menu.
class TestChannelWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    TextChannelPage *openLoaded(const QString &path) {
        ui.router->go(path);
        TextChannelPage *page = nullptr;
        const auto ready = [&] {
            page = qobject_cast<TextChannelPage *>(ui.router->currentPage());
            return page && page->isVisible() && !page->isLoading() && page->channelSon() &&
                   !page->memberList()->showsSkeleton();
        };
        return QTest::qWaitFor(ready, 30000) ? page : nullptr;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }
    void cleanup() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
    }

    void anotherChannelOfTheServerKeepsThePageAndItsMembers_data() {
        QTest::addColumn<QString>("channel");
        QTest::newRow("same group") << "30003";
        QTest::newRow("another group") << "30001";
    }
    void anotherChannelOfTheServerKeepsThePageAndItsMembers() {
        QFETCH(QString, channel);
        QPointer page = openLoaded(QStringLiteral("/channel/20001/30002"));
        QVERIFY(page);
        QPointer members = page->memberList();
        const qsizetype loaded = members->users().size();
        auto *server = ui.window->findChild<ChannelPage *>();
        QVERIFY(server);
        QWidget *row = nullptr;
        QTRY_VERIFY((row = server->channelRow(channel)) && row->isVisible());
        QVERIFY(DevServerWindow::clickWhereShown(row, row->rect().center()));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/channel/20001/") + channel);
        // The same page and member column, whose rows never give way to the placeholder.
        QCOMPARE(qobject_cast<TextChannelPage *>(ui.router->currentPage()), page.data());
        QVERIFY(members && page->memberList() == members);
        QVERIFY(members->isVisible());
        QVERIFY(!members->showsSkeleton());
        QCOMPARE(members->users().size(), loaded);
        QTRY_VERIFY(!page->isLoading() && page->channelSon() && page->channelSon()->id == channel);
        QVERIFY(!members->showsSkeleton());
    }

    void memberProfileCardShowsEveryRole() {
        QPointer page = openLoaded(QStringLiteral("/channel/20001/30002"));
        QVERIFY(page);
        MemberList *members = page->memberList();
        // 开黑伙伴2 holds five roles of this server.
        QWidget *row = nullptr;
        for (const QString &key : members->rowKeys())
            if (key.startsWith(QStringLiteral("m:online:")) && key.endsWith(QStringLiteral(":cu-20001-19002")))
                row = members->row(key);
        auto *entry = qobject_cast<PopupOverlay *>(row);
        QVERIFY(entry);
        members->scrollArea()->ensureWidgetVisible(entry);
        QTRY_VERIFY(!entry->visibleRegion().isEmpty());
        QVERIFY(DevServerWindow::clickWhereShown(entry, entry->rect().center()));
        QTRY_VERIFY(entry->card());
        auto *profile = entry->card()->findChild<UserProfileCard *>();
        QVERIFY(profile);
        QTRY_COMPARE(profile->roleNames().size(), 5);
        QCOMPARE(profile->errorText(), std::nullopt);
        // The card grows with its content: all of it shows and no role tag covers another.
        QTRY_VERIFY(profile->height() >= profile->sizeHint().height());
        const QList<RoleTag *> tags = profile->findChildren<RoleTag *>(QStringLiteral("profileRole"));
        QCOMPARE(tags.size(), 5);
        for (int i = 0; i < tags.size(); ++i) {
            const QRect tag(tags[i]->mapTo(profile, QPoint(0, 0)), tags[i]->size());
            QVERIFY2(profile->rect().contains(tag), qPrintable(tags[i]->options().roleName));
            QVERIFY(entry->card()->rect().contains(QRect(profile->mapTo(entry->card(), tag.topLeft()), tag.size())));
            for (int j = 0; j < i; ++j)
                QVERIFY(!tag.intersects(QRect(tags[j]->mapTo(profile, QPoint(0, 0)), tags[j]->size())));
        }
        QVERIFY(ui.shoot(QStringLiteral("member_profile_card_roles")));
        entry->controller()->hideOverlay();
        QTRY_VERIFY(!entry->card());
    }

    void headerMenuEndsWithItsLastEntry() {
        // The demo member did not create 20002, so its menu ends with "退出服务器".
        QPointer page = openLoaded(QStringLiteral("/channel/20002/30011"));
        QVERIFY(page);
        auto *server = ui.window->findChild<ChannelPage *>();
        QTRY_VERIFY(!server->isLoading() && ui.app.core->channels.permissionChannelId() == QStringLiteral("20002"));
        QVERIFY(DevServerWindow::clickWhereShown(server->header(), server->header()->rect().center()));
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty()
                                ? nullptr
                                : qobject_cast<CustomContextMenu *>(
                                      OverlayDialog::openDialogs(ui.window->overlayHost()).last())) &&
                    menu->panel()->graphicsEffect() == nullptr);
        QWidget *first = menu->entries().first();
        QWidget *last = menu->entries().last();
        auto *leave = qobject_cast<ContextMenuEntry *>(last);
        QVERIFY(leave);
        QCOMPARE(leave->text(), QStringLiteral("退出服务器"));
        const int above = first->mapTo(menu->panel(), QPoint(0, 0)).y();
        const int below = menu->panel()->height() - last->mapTo(menu->panel(), QPoint(0, last->height())).y();
        // As much room under the last entry as over the first: no empty band, nothing cut off.
        QCOMPARE(below, above);
    }
};

KIVO_TEST(TestChannelWindow)
#include "test_channel_window.moc"

#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "pages/channel/channel_header.h"
#include "pages/friend/friend_grid_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/widgets/friend_card.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"

#include "kit/open_dialog.h"
#include <QKeyEvent>

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The questions before deleting a friend, leaving a group and leaving a server, reached as the member reaches them
// in the assembled client: each opens with the keyboard on "取消", and Enter held down on the button that asks
// (as a stray or a long press gives it) deletes and leaves nothing.
class TestSafeQuestions : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    QWidget *window() const { return ui.window.get(); }
    KeyWalk keys() const { return KeyWalk(window()); }
    QList<OverlayDialog *> dialogs() const { return OverlayDialog::openDialogs(ui.window->overlayHost()); }
    ConfirmDialog *openQuestion() const { return liveDialog<ConfirmDialog>(ui.window->overlayHost()); }
    void go(const QString &place) {
        crawler->closeDialogs();
        if (ui.router->currentLocation() != place)
            ui.router->go(place);
        QTRY_COMPARE(ui.router->currentLocation(), place);
        QTRY_VERIFY(ui.router->currentPage() && ui.router->currentPage()->isVisible());
        QVERIFY(crawler->settle());
    }
    // A key held down for a while: its press, the keyboard's repeats to whatever has the focus then, its release.
    static void holdKey(Qt::Key key) {
        const auto send = [key](QEvent::Type type, bool repeated) {
            QKeyEvent event(type, key, Qt::NoModifier, QStringLiteral("\r"), repeated);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 10; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
    }
    // The entry of the menu open on top, clicked.
    void chooseInMenu(const QString &entry) {
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<CustomContextMenu *>(dialogs().isEmpty() ? nullptr : dialogs().last())));
        QVERIFY(crawler->settle());
        QWidget *choice = ClientCrawler::control({menu->panel()}, entry);
        QVERIFY2(choice, qPrintable(entry));
        crawler->click(choice);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void init() {
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanup() { crawler->closeDialogs(); }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    void aQuestionThatDeletesOrLeavesOpensOnCancel_data() {
        QTest::addColumn<QString>("question");
        for (const char *question : {"删除好友", "退出群组", "确认退出服务器"})
            QTest::newRow(question) << QString::fromUtf8(question);
    }
    void aQuestionThatDeletesOrLeavesOpensOnCancel() {
        QFETCH(QString, question);
        // Whether what the question is about is still there.
        std::function<bool()> kept;
        if (question == QStringLiteral("删除好友")) {
            go(QStringLiteral("/friend/friend-info/all"));
            FriendGridPage *grid = nullptr;
            QTRY_VERIFY((grid = shownChild<FriendGridPage>(window())) && !grid->isLoading() &&
                        !grid->cards().isEmpty());
            QVERIFY(crawler->settle());
            const QString friendId = grid->friends().first().userId;
            kept = [grid = QPointer(grid), friendId] {
                return grid && std::any_of(grid->friends().cbegin(), grid->friends().cend(),
                                           [&friendId](const FriendInfo &f) { return f.userId == friendId; });
            };
            QWidget *remove = ClientCrawler::control({grid->cards().first()}, QStringLiteral("删除好友"));
            QVERIFY(remove);
            QVERIFY(keys().tabTo(remove).isEmpty());
            // The button held down: the question opens and the repeats of the key answer nothing in it.
            holdKey(Qt::Key_Return);
        } else if (question == QStringLiteral("退出群组")) {
            go(QStringLiteral("/friend/friend-info/online"));
            FriendPage *page = nullptr;
            MessageItem *row = nullptr;
            QTRY_VERIFY((page = shownChild<FriendPage>(window())) && (row = page->item(QStringLiteral("s-group"))));
            QVERIFY(crawler->settle());
            kept = [page = QPointer(page)] { return page && page->item(QStringLiteral("s-group")); };
            crawler->click(row, Qt::RightButton);
            chooseInMenu(QStringLiteral("退出群组"));
        } else {
            go(QStringLiteral("/channel/20002/30011"));
            ChannelHeader *header = nullptr;
            QTRY_VERIFY((header = shownChild<ChannelHeader>(window())));
            QVERIFY(crawler->settle());
            Menu *menu = shownChild<Menu>(window());
            QVERIFY(menu);
            kept = [menu = QPointer(menu)] {
                return menu && std::any_of(menu->channelItems().cbegin(), menu->channelItems().cend(),
                                           [](MenuItem *item) { return item->objectName().contains("20002"); });
            };
            QTRY_VERIFY(kept());
            QVERIFY(keys().tabTo(header).isEmpty());
            keys().press(Qt::Key_Return);
            chooseInMenu(QStringLiteral("退出服务器"));
        }
        if (QTest::currentTestFailed())
            return;
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = openQuestion()) && asking->isVisible());
        QVERIFY(crawler->settle());
        QVERIFY(asking->cancelButton());
        QCOMPARE(KeyWalk::focus(), static_cast<QWidget *>(asking->cancelButton()));
        // Enter, held, answers no: the question goes and what it was about stays.
        QPointer<ConfirmDialog> shown(asking);
        holdKey(Qt::Key_Return);
        QTRY_VERIFY(!shown || shown->isClosing());
        QVERIFY(crawler->settle());
        QVERIFY(!openQuestion());
        QVERIFY(kept());
    }
};

KIVO_TEST(TestSafeQuestions)
#include "test_safe_questions.moc"

#include "dev_server_process.h"
#include "kit/open_dialog.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/user/user_api.h"
#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "frame/tour/app_tutorial_guide.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/add/add_friend_page.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_grid_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/session_item_page.h"
#include "pages/friend/widgets/add_friend_request_dialog.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"
#include "views/user_avatar.h"

#include <QDir>
#include <QImage>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

// The friend area against the development server: a conversation runs end to end, and the area is
// saved in both themes under tests/gallery/ of the build tree.
class TestFriendGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    QTemporaryDir dir;

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }
    template <typename T> T *openDialog() const { return liveDialog<T>(ui.window->overlayHost()); }
    static bool avatarsLoaded(FriendPage *frame) {
        for (const FriendSession &s : frame->sessions())
            if (MessageItem *item = frame->item(s.id); !item || item->avatar()->isLoading())
                return false;
        return !frame->sessions().isEmpty();
    }
    static int countText(const SessionItemPage *page, const QString &text) {
        int n = 0;
        for (const ChatMessage &m : page->messages())
            n += m.content.contains(text) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(dir.isValid());
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void conversationRunsEndToEnd() {
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_VERIFY(ui.window->findChild<FriendPage *>());
        auto *frame = ui.window->findChild<FriendPage *>();
        QTRY_VERIFY(frame->sessions().size() >= 6);
        QTRY_VERIFY(avatarsLoaded(frame));
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());
        shoot(QStringLiteral("friend_area"));

        const QString id = frame->sessions().first().id;
        QTest::mouseClick(frame->item(id), Qt::LeftButton, {}, QPoint(120, 20));
        QTRY_VERIFY(qobject_cast<SessionItemPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<SessionItemPage *>(ui.router->currentPage());
        QVERIFY(page->session());
        QTRY_COMPARE(page->messages().size(), 50);
        QVERIFY(page->hasMore());
        QCOMPARE(frame->openSessionId(), std::optional<QString>(id));

        // Text, then a picture: both posted, then the demo friend answers.
        DeltaDocument text;
        text.insert(QStringLiteral("今晚八点上线\n"));
        page->sendMessage(text.toJson());
        const QString picturePath = dir.filePath("shot.png");
        QImage picture(240, 140, QImage::Format_ARGB32);
        picture.fill(QColor(0x4F, 0x7C, 0xAC));
        QVERIFY(picture.save(picturePath));
        const QJsonArray pictureOps{QJsonObject{{"insert", QJsonObject{{"image", picturePath}}}},
                                    QJsonObject{{"insert", "\n"}}};
        page->sendMessage(pictureOps);
        QTRY_COMPARE_WITH_TIMEOUT(countText(page, QStringLiteral("收到！马上上线")), 2, 10000);
        for (const ChatMessage &m : page->messages()) {
            QVERIFY2(!m.loading && m.errorMsg.isEmpty(), qPrintable(m.content));
        }
        // The pushed copies of the two sent messages took the place of what was shown while sending (each is
        // shown once); the uploaded picture is a web address.
        QCOMPARE(countText(page, QStringLiteral("今晚八点上线")), 1);
        QCOMPARE(countText(page, QStringLiteral("/file/preview/")), 1);
        QTRY_COMPARE(frame->item(id)->session().lastMessage.value_or(QString()), QStringLiteral("收到！马上上线"));
        page->chat()->scrollToBottom();
        shoot(QStringLiteral("friend_conversation"));
    }

    void tabsInBothThemes() {
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_VERIFY(qobject_cast<FriendGridPage *>(ui.router->currentPage()));
        QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<FriendGridPage *>(ui.router->currentPage())->cards().isEmpty(), 15000);
        shoot(QStringLiteral("friend_tab_online"));
        ui.router->go(QStringLiteral("/friend/friend-info/all"));
        QTRY_VERIFY(qobject_cast<FriendGridPage *>(ui.router->currentPage()));
        QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<FriendGridPage *>(ui.router->currentPage())->cards().isEmpty(), 15000);
        shoot(QStringLiteral("friend_tab_all"));
        ui.router->go(QStringLiteral("/friend/friend-info/request"));
        QTRY_VERIFY(qobject_cast<FriendRequestPage *>(ui.router->currentPage()));
        QTRY_COMPARE(qobject_cast<FriendRequestPage *>(ui.router->currentPage())->bodyKind(), QStringLiteral("grid"));
        shoot(QStringLiteral("friend_tab_request"));
        ui.router->go(QStringLiteral("/friend/friend-info/blacklist"));
        QTRY_VERIFY(qobject_cast<BlackListPage *>(ui.router->currentPage()));
        QTRY_COMPARE(qobject_cast<BlackListPage *>(ui.router->currentPage())->bodyKind(), QStringLiteral("grid"));
        shoot(QStringLiteral("friend_tab_blacklist"));
        ui.router->go(QStringLiteral("/friend/friend-info/add"));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/friend/friend-info/add"));
        shoot(QStringLiteral("friend_tab_add"));

        auto *add = qobject_cast<AddFriendPage *>(ui.router->currentPage());
        QVERIFY(add);
        add->searchField()->setText(QStringLiteral("夜猫"));
        add->search();
        QTRY_VERIFY(!add->isSearching() && !add->results().isEmpty());
        shoot(QStringLiteral("friend_tab_add_results"));
        QTest::mouseClick(add->addButton(0), Qt::LeftButton, {}, add->addButton(0)->rect().center());
        AddFriendRequestDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<AddFriendRequestDialog>()));
        QTRY_VERIFY(!dialog->findChild<UserAvatar *>()->isLoading());
        // The fade-in has ended.
        const auto fading = [dialog] {
            const auto animations = dialog->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
            return std::any_of(animations.cbegin(), animations.cend(),
                               [](const QVariantAnimation *a) { return a->state() == QAbstractAnimation::Running; });
        };
        QTRY_VERIFY(!fading());
        shoot(QStringLiteral("friend_add_request_dialog"));
        dialog->close();
        QTRY_VERIFY(!openDialog<AddFriendRequestDialog>());
    }
};

KIVO_TEST(TestFriendGallery)
#include "test_friend_gallery.moc"

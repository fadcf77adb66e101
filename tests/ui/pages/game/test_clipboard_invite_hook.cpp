#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "pages/game/clipboard_invite_hook.h"
#include "pages/game/widgets/game_invite_dialog.h"
#include "services/window_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestClipboardInviteHook : public QObject {
    Q_OBJECT

    static inline const QString kLookup = QStringLiteral("/gameRooms/getRoomInfoByShareCode");

    SignedInFixture fixture;
    std::unique_ptr<KitWindow> kit;

    int invites() const {
        int count = 0;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(kit->host))
            count += qobject_cast<GameInviteDialog *>(dialog) ? 1 : 0;
        return count;
    }

private slots:
    void initTestCase() { fixture.setUp(); }
    void cleanupTestCase() { fixture.app.tearDown(); }
    void init() {
        fixture.server.clearRequests();
        kit = std::make_unique<KitWindow>();
        QJsonObject room{{"id", "room-7"},      {"gameRoomName", "r"}, {"maxHeadcount", 4}, {"joinCount", 1},
                         {"roomNo", "100007"},  {"gameName", "g"},     {"gameIcon", ""},    {"nickname", "n"},
                         {"nicknameCode", "1"}, {"headPortrait", ""},  {"nwid", "nw"}};
        fixture.server.setReply("GET", kLookup, FakeReply::ok(room).withDelay(200));
        QGuiApplication::clipboard()->setText("::roomshare:KV7:Ab12::");
    }
    void cleanup() {
        kit.reset();
        fixture.reset();
        QGuiApplication::clipboard()->clear();
    }

    void focusOffersTheInvitationOnce() {
        fixture.signIn();
        ClipboardInviteHook hook(fixture.services(), kit->window.get());
        // A second gain of focus while the first check runs starts no second one.
        fixture.services().windows.notifyFocusListeners();
        fixture.services().windows.notifyFocusListeners();
        QTRY_COMPARE(invites(), 1);
        QTRY_VERIFY(!hook.isChecking());
        QCOMPARE(fixture.server.requests(kLookup).size(), 1);
    }

    void signedOutChecksNothing() {
        ClipboardInviteHook hook(fixture.services(), kit->window.get());
        fixture.services().windows.notifyFocusListeners();
        QVERIFY(!hook.isChecking());
        QVERIFY(fixture.server.requests(kLookup).isEmpty());
    }

    void endsWithItsOwner() {
        fixture.signIn();
        { ClipboardInviteHook hook(fixture.services(), kit->window.get()); }
        fixture.services().windows.notifyFocusListeners();
        QVERIFY(fixture.server.requests(kLookup).isEmpty());
    }
};

KIVO_TEST(TestClipboardInviteHook)
#include "test_clipboard_invite_hook.moc"

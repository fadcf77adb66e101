#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "api/friend/friend_relation_api.h"
#include "api/game/game_class_api.h"
#include "cloud_server/server_manage/launch_settings/launch_args_card.h"
#include "pages/account/invite_code_page_content.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/update_log_page_content.h"
#include "pages/channel/settings/invite_records_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_page.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "services/user/user_process_service.h"

#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// An owner (a page, a dialog, a service) that starts a task awaiting `path` as it is made.
struct MidWaitCase {
    QString method;
    QString path;
    std::function<QObject *(SignedInFixture &, QWidget *window)> make;
};

QWidget *shownOwner(QWidget *w) {
    w->resize(1000, 640);
    w->show();
    return w;
}

const QMap<QString, MidWaitCase> &midWaitCases() {
    static const QMap<QString, MidWaitCase> cases{
        {QStringLiteral("games of a class"),
         {QStringLiteral("GET"), QStringLiteral("/game/searchGameList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              auto *page = new CategoryGamePage(QStringLiteral("c1"), QStringLiteral("动作"), std::nullopt,
                                                GameClassApi(fx.core().api), fx.app.navigator, fx.services().images);
              page->setParent(window);
              return shownOwner(page);
          }}},
        {QStringLiteral("game classes"),
         {QStringLiteral("GET"), QStringLiteral("/gameClass/getGameClass"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new GamePage(GameClassApi(fx.core().api), fx.app.navigator, window));
          }}},
        {QStringLiteral("game notices"),
         {QStringLiteral("GET"), QStringLiteral("/gameNotice/getNoticeList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new CarouselAnnouncementSection({}, {}, GameClassApi(fx.core().api),
                                                                fx.services().toaster, fx.services().images, window));
          }}},
        {QStringLiteral("process monitor"),
         {QStringLiteral("GET"), QStringLiteral("/sysProcess/getProcess"),
          [](SignedInFixture &fx, QWidget *) -> QObject * {
              auto *monitor = new UserProcessService(fx.core().api, nullptr, fx.core().signedInUser);
              startDetached(monitor->startMonitoring());
              return monitor;
          }}},
        {QStringLiteral("invitation links"),
         {QStringLiteral("GET"), QStringLiteral("/channelInvite/getInviteList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new InviteSettingsPage(fx.app.channels(), "S1", window));
          }}},
        {QStringLiteral("personal settings"),
         {QStringLiteral("GET"), QStringLiteral("/user/getInfoBySetting"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new PersonalSettingsPage(fx.core().api, fx.core().user, fx.services().images,
                                                         fx.services().toaster, window));
          }}},
        {QStringLiteral("server members"),
         {QStringLiteral("GET"), QStringLiteral("/channelUser/getChannelUserBySetting"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new MemberSettingsPage(fx.app.channels(), "S1", window));
          }}},
        {QStringLiteral("invitees"),
         {QStringLiteral("GET"), QStringLiteral("/channelInviteRecord/getInviteRecordList"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              auto *dialog = new InviteRecordsDialog(window, fx.core().api, &fx.services().images, "S1", "a");
              dialog->open();
              return dialog;
          }}},
        {QStringLiteral("startup variables"),
         {QStringLiteral("GET"), QStringLiteral("/servers/getStartup/s1"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new LaunchArgsCard(fx.core().api, fx.services().toaster, "s1", window));
          }}},
        {QStringLiteral("roles"),
         {QStringLiteral("GET"), QStringLiteral("/channelRole/getRolePermissions/s1"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new PermissionSettingsPage("s1", fx.core().api, window));
          }}},
        {QStringLiteral("friends to invite"),
         {QStringLiteral("GET"), QStringLiteral("/friendRelation/friendPage"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new FriendList(FriendRelationApi(fx.core().api), &fx.services().images, window));
          }}},
        {QStringLiteral("friends to choose"),
         {QStringLiteral("GET"), QStringLiteral("/friendRelation/friendPage"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return showMultiSelectFriendDialog(window, FriendRelationApi(fx.core().api), &fx.services().images,
                                                 {QStringLiteral("选择好友"), {}, {}});
          }}},
        {QStringLiteral("update history"),
         {QStringLiteral("GET"), QStringLiteral("/sysVersion/getVersionRecord"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new UpdateLogPageContent(fx.core().api, QStringLiteral("1.0.3"), fx.services().exit,
                                                         fx.services().toaster, window));
          }}},
        {QStringLiteral("rebates"),
         {QStringLiteral("GET"), QStringLiteral("/userRebate/rebatePage"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new InviteCodePageContent(fx.core().api, fx.services().images, fx.services().toaster,
                                                          QStringLiteral("https://site.example"), window));
          }}},
        {QStringLiteral("orders"),
         {QStringLiteral("GET"), QStringLiteral("/userOrder/userOrderPage"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new ConsumeRecordPage(fx.core().api, window));
          }}},
        {QStringLiteral("redeemed codes"),
         {QStringLiteral("GET"), QStringLiteral("/sysCdk/cdkPage"),
          [](SignedInFixture &fx, QWidget *window) -> QObject * {
              return shownOwner(new CDKPage(fx.app.store(), window));
          }}},
    };
    return cases;
}

enum class Reply { never, late };

} // namespace

// An owner that goes while its task waits for a reply: the request is aborted, the task never runs on into the gone
// owner (AddressSanitizer would see it), and nothing of it is left behind (LeakSanitizer), whether the reply would
// never have come or comes later.
class TestOwnersGoneMidWait : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

private slots:
    // One window for all rows: each row's owners are deleted by the row itself.
    void initTestCase() {
        fx.setUp();
        fx.signIn();
        kit = std::make_unique<KitWindow>();
    }
    void cleanupTestCase() {
        kit.reset();
        fx.tearDown();
    }

    void theRequestEndsWithItsOwner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Reply>("reply");
        for (const QString &name : midWaitCases().keys()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", reply never comes"))) << name << Reply::never;
            QTest::newRow(qPrintable(name + QStringLiteral(", reply comes late"))) << name << Reply::late;
        }
    }
    void theRequestEndsWithItsOwner() {
        QFETCH(QString, name);
        QFETCH(Reply, reply);
        const MidWaitCase &c = midWaitCases()[name];
        fx.server.clearRequests();
        // Whatever else the owner asks for is answered empty.
        fx.server.setFallback([](const RecordedRequest &) { return FakeReply::ok(QJsonArray()); });
        Gate gate;
        fx.server.setReply(c.method, c.path,
                           reply == Reply::never ? FakeReply::silence() : FakeReply::ok(QJsonArray()).heldBy(&gate));
        const QStringList abandonedBefore = fx.server.abandonedPaths();
        QPointer<QObject> owner = c.make(fx, kit->window.get());
        QTRY_VERIFY(fx.server.requestCount(c.path) >= 1);
        const int asked = fx.server.requestCount(c.path);

        delete owner;
        QTRY_VERIFY(fx.server.abandonedPaths().count(c.path) > abandonedBefore.count(c.path));
        gate.release();
        // The client goes on: the same request made again is answered.
        fx.server.setReply(c.method, c.path, FakeReply::ok(QJsonArray()));
        QPointer<QObject> next = c.make(fx, kit->window.get());
        QTRY_VERIFY(fx.server.requestCount(c.path) > asked);
        delete next;
    }
};

KIVO_TEST(TestOwnersGoneMidWait)
#include "test_owners_gone_mid_wait.moc"

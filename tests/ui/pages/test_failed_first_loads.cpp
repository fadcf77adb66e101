#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"

#include "api/friend/friend_relation_api.h"
#include "cloud_server/server_manage/launch_settings/launch_args_card.h"
#include "controls/app_button.h"
#include "pages/account/invite_code_page_content.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/update_log_page_content.h"
#include "pages/channel/settings/invite_records_dialog.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/settings_row_list.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "views/common_table.h"
#include "views/load_error_view.h"

#include <QLineEdit>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// What a list shows after its load: the failure with "重试", the empty text, or its records.
struct ListViews {
    LoadErrorView *failure = nullptr;
    QWidget *empty = nullptr;
    std::function<bool()> showsRecords;
};

struct FailedLoadCase {
    QString path;     // the first load, which fails
    QJsonValue reply; // what "重试" then gets: one record
    std::function<ListViews(SignedInFixture &, QWidget *window)> open;
};

QJsonObject onePage(const QJsonObject &record) {
    return {{"list", QJsonArray{record}}, {"isNested", false}, {"totalCount", 1}, {"totalPages", 1}};
}

const QJsonObject kFriend{
    {"sessionId", "s-1"}, {"userId", "u-1"}, {"nickname", QStringLiteral("阿柯")}, {"nicknameCode", "07"}};

QWidget *shown(QWidget *w) {
    w->resize(1000, 640);
    w->show();
    return w;
}

ListViews tableViews(CommonTable *table) {
    return {table->errorView(), table->emptyView(), [table] { return table->rowCount() == 1; }};
}

const QMap<QString, FailedLoadCase> &failedLoadCases() {
    static const QMap<QString, FailedLoadCase> cases{
        {QStringLiteral("invitation links"),
         {QStringLiteral("/channelInvite/getInviteList"),
          onePage({{"id", "a"},
                   {"channelId", "S1"},
                   {"code", "CODE-A"},
                   {"expireTime", "2099-01-01T00:00:00Z"},
                   {"acceptNum", 3},
                   {"disabled", false},
                   {"createTime", "2026-01-05T10:00:00"},
                   {"userId", "10001"}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new InviteSettingsPage(fx.app.channels(), "S1", window);
              shown(page);
              SettingsRowList *rows = page->rowList();
              return {rows->failureView(), rows->emptyView(), [rows] { return rows->rowCount() == 1; }};
          }}},
        {QStringLiteral("personal settings"),
         {QStringLiteral("/user/getInfoBySetting"),
          QJsonObject{{"userInfo", QJsonObject{{"nickname", QStringLiteral("柯沃玩家")}}}, {"badgeList", QJsonArray()}},
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new PersonalSettingsPage(fx.core().api, fx.core().user, fx.services().images,
                                                    fx.services().toaster, window);
              shown(page);
              // The placeholder is what stayed up for ever.
              return {page->errorView(), page->skeleton(),
                      [page] { return !page->isLoading() && page->nicknameField()->isVisible(); }};
          }}},
        {QStringLiteral("server members"),
         {QStringLiteral("/channelUser/getChannelUserBySetting"),
          onePage(
              {{"id", "m1"},
               {"channelId", "S1"},
               {"userId", "u-m1"},
               {"activeTime", QJsonValue::Null},
               {"createTime", "2026-01-05T10:00:00"},
               {"user",
                QJsonObject{
                    {"id", "u-m1"}, {"nickname", QStringLiteral("甲")}, {"nicknameCode", "1001"}, {"online", false}}},
               {"channelUserRoles", QJsonArray()}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new MemberSettingsPage(fx.app.channels(), "S1", window);
              shown(page);
              // The spinner row is what kept turning.
              SettingsRowList *rows = page->rowList();
              return {rows->failureView(), rows->spinnerRow(), [rows] { return rows->rowCount() == 1; }};
          }}},
        {QStringLiteral("invitees"),
         {QStringLiteral("/channelInviteRecord/getInviteRecordList"),
          onePage({{"id", "r1"},
                   {"userId", "u-1"},
                   {"nickname", QStringLiteral("甲")},
                   {"nicknameCode", "1001"},
                   {"headPortrait", ""},
                   {"isInChannel", true},
                   {"isOnline", false},
                   {"joinTime", "2026-01-05T10:00:00"}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *dialog = new InviteRecordsDialog(window, fx.core().api, &fx.services().images, "S1", "a");
              dialog->open();
              SettingsRowList *rows = dialog->rowList();
              return {rows->failureView(), rows->spinnerRow(), [rows] { return rows->rowCount() == 1; }};
          }}},
        {QStringLiteral("startup variables"),
         {QStringLiteral("/servers/getStartup/s1"),
          QJsonArray{QJsonObject{{"name", "内存"},
                                 {"description", "说明"},
                                 {"env_variable", "SERVER_MEMORY"},
                                 {"default_value", "1024"},
                                 {"server_value", "1024"},
                                 {"is_editable", true},
                                 {"rules", "required|string"}}},
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *card = new LaunchArgsCard(fx.core().api, fx.services().toaster, "s1", window);
              shown(card);
              return {card->errorView(), card->emptyLabel(),
                      [card] { return card->variables().size() == 1 && card->control("SERVER_MEMORY"); }};
          }}},
        {QStringLiteral("roles"),
         {QStringLiteral("/channelRole/getRolePermissions/s1"),
          QJsonArray{QJsonObject{{"id", "r1"},
                                 {"roleName", QStringLiteral("管理员")},
                                 {"roleColor", "#DEFAULT"},
                                 {"roleColorType", "single"},
                                 {"roleMark", "custom"},
                                 {"rolePermissions", QJsonArray{}},
                                 {"permissionsGroup", QJsonArray{}}}},
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new PermissionSettingsPage("s1", fx.core().api, window);
              shown(page);
              return {page->errorView(), page->emptyLabel(), [page] { return page->roleItems().size() == 1; }};
          }}},
        {QStringLiteral("friends to invite"),
         {QStringLiteral("/friendRelation/friendPage"), onePage(kFriend),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *list = new FriendList(FriendRelationApi(fx.core().api), &fx.services().images, window);
              shown(list);
              return {list->errorView(), list->emptyLabel(), [list] { return list->row("s-1") != nullptr; }};
          }}},
        {QStringLiteral("friends to choose"),
         {QStringLiteral("/friendRelation/friendPage"), onePage(kFriend),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              MultiSelectFriendDialog *dialog =
                  showMultiSelectFriendDialog(window, FriendRelationApi(fx.core().api), &fx.services().images,
                                              {QStringLiteral("选择好友"), {}, {}});
              return {dialog->errorView(), dialog->emptyLabel(), [dialog] { return dialog->friends().size() == 1; }};
          }}},
        {QStringLiteral("update history"),
         {QStringLiteral("/sysVersion/getVersionRecord"),
          QJsonArray{QJsonObject{{"id", "1"},
                                 {"appVersion", "1.1.0"},
                                 {"content", QStringLiteral("<p>修复</p>")},
                                 {"createTime", "2024-01-02T10:00:00"}}},
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new UpdateLogPageContent(fx.core().api, QStringLiteral("1.0.3"), fx.services().exit,
                                                    fx.services().toaster, window);
              shown(page);
              return {page->errorView(), page->emptyLabel(), [page] {
                          return !page->isLoading() && page->findChild<QWidget *>("updateHistory")->isVisible();
                      }};
          }}},
        {QStringLiteral("rebates"),
         {QStringLiteral("/userRebate/rebatePage"),
          onePage({{"userId", "20001"},
                   {"nickname", QStringLiteral("夜猫子")},
                   {"headPortrait", ""},
                   {"nicknameCode", "2001"},
                   {"useType", "recharge"},
                   {"createTime", "2024-03-05T08:00:00"},
                   {"inviteRatio", 10},
                   {"rebateAmount", "1.50"}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new InviteCodePageContent(fx.core().api, fx.services().images, fx.services().toaster,
                                                     QStringLiteral("https://site.example"), window);
              shown(page);
              return tableViews(page->rebateTable());
          }}},
        {QStringLiteral("invited users"),
         {QStringLiteral("/user/getSonUsers"),
          onePage({{"id", "20001"},
                   {"nickname", QStringLiteral("夜猫子")},
                   {"nicknameCode", "2001"},
                   {"headPortrait", ""},
                   {"createTime", "2024-03-05T08:00:00"}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new InviteCodePageContent(fx.core().api, fx.services().images, fx.services().toaster,
                                                     QStringLiteral("https://site.example"), window);
              shown(page);
              page->selectTab(1);
              return tableViews(page->sonUserTable());
          }}},
        {QStringLiteral("orders"),
         {QStringLiteral("/userOrder/userOrderPage"),
          onePage({{"id", "1"},
                   {"orderNo", "KV1"},
                   {"amount", "10"},
                   {"payType", "WeChat"},
                   {"useType", "recharge"},
                   {"subject", QStringLiteral("柯币充值")},
                   {"state", "ok"},
                   {"createTime", "2024-05-01T08:30:15"}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new ConsumeRecordPage(fx.core().api, window);
              shown(page);
              return tableViews(page->table());
          }}},
        {QStringLiteral("redeemed codes"),
         {QStringLiteral("/sysCdk/cdkPage"),
          onePage({{"code", "KIVO-1"},
                   {"item", "cloud_server"},
                   {"updateTime", QJsonValue::Null},
                   {"packageTitle", QStringLiteral("云服")},
                   {"itemNum", 30},
                   {"packageUnit", QStringLiteral("天")}}),
          [](SignedInFixture &fx, QWidget *window) -> ListViews {
              auto *page = new CDKPage(fx.app.store(), window);
              shown(page);
              return tableViews(page->table());
          }}},
    };
    return cases;
}

} // namespace

// A list whose first load fails says so and offers "重试"; it never claims there is nothing.
class TestFailedFirstLoads : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

private slots:
    void initTestCase() {
        fx.setUp();
        fx.signIn();
    }
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() {
        kit.reset();
        fx.server.clearRequests();
    }

    void failureOffersRetry_data() {
        QTest::addColumn<QString>("name");
        for (const QString &name : failedLoadCases().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void failureOffersRetry() {
        QFETCH(QString, name);
        const FailedLoadCase &c = failedLoadCases()[name];
        // Any other list the widget shows loads empty.
        fx.server.setFallback([](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}});
        });
        fx.server.setReply("GET", c.path, FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        const ListViews views = c.open(fx, kit->window.get());
        QVERIFY(views.failure && views.empty);
        QTRY_VERIFY(views.failure->isVisible());
        QCOMPARE(views.failure->textLabel()->text(), QStringLiteral("加载失败"));
        QVERIFY(views.failure->retryButton()->isVisible());
        QVERIFY(!views.empty->isVisible());
        QCOMPARE(fx.server.requestCount(c.path), 1);

        fx.server.setReply("GET", c.path, FakeReply::ok(c.reply));
        QTest::mouseClick(views.failure->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(views.showsRecords());
        QCOMPARE(fx.server.requestCount(c.path), 2);
        QVERIFY(!views.failure->isVisible());
        QVERIFY(!views.empty->isVisible());
    }
};

KIVO_TEST(TestFailedFirstLoads)
#include "test_failed_first_loads.moc"

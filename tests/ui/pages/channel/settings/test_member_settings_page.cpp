#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/channel/settings/settings_test_replies.h"

#include "controls/app_text_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/change_role_dialog.h"
#include "pages/channel/settings/member_role_cell.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/channel/settings/settings_row_list.h"
#include "pages/channel/settings/widgets/role_hover_container.h"
#include "pages/channel/settings/widgets/role_tag.h"
#include "popups/popup_overlay.h"
#include "views/load_error_view.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kPagePath = QStringLiteral("/channelUser/getChannelUserBySetting");
const QString kRolesPath = QStringLiteral("/channelRole/getChannelRoles/S1");

QJsonObject role(int n) {
    return {{"id", QStringLiteral("r%1").arg(n)},
            {"roleName", QStringLiteral("角色%1").arg(n)},
            {"roleColor", "0xFF4DA3FF"},
            {"roleMark", n == 1 ? "all" : "custom"},
            {"roleColorType", "single"}};
}

QJsonArray roles(int count) {
    QJsonArray list;
    for (int n = 1; n <= count; ++n)
        list.append(role(n));
    return list;
}

// A member holding the roles r1..r<roleCount>.
QJsonObject member(const QString &id, const QString &nickname, int roleCount = 1) {
    QJsonArray held;
    for (int n = 1; n <= roleCount; ++n)
        held.append(QJsonObject{{"id", id + "-r" + QString::number(n)},
                                {"channelUserId", id},
                                {"roleId", QStringLiteral("r%1").arg(n)},
                                {"channelRole", role(n)}});
    return {{"id", id},
            {"channelId", "S1"},
            {"userId", "u-" + id},
            {"activeTime", QJsonValue::Null},
            {"createTime", "2026-01-05T10:00:00"},
            {"user", QJsonObject{{"id", "u-" + id},
                                 {"nickname", nickname},
                                 {"nicknameCode", "1001"},
                                 {"headPortrait", ""},
                                 {"online", true}}},
            {"channelUserRoles", held}};
}

QJsonObject memberSettingsPagePageOf(const QJsonArray &members, bool more = false) {
    return {{"isNested", more}, {"totalCount", members.size()}, {"totalPages", 1}, {"list", members}};
}

} // namespace

class TestMemberSettingsPage : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<KitWindow> kit;

    MemberSettingsPage *open(const QJsonArray &members, int roleCount = 3) {
        fx.server.setReply("GET", kRolesPath, FakeReply::ok(roles(roleCount)));
        fx.server.setReply("GET", kPagePath, FakeReply::ok(memberSettingsPagePageOf(members)));
        auto *page = new MemberSettingsPage(fx.app.channels(), "S1", kit->window.get());
        page->resize(1000, 600);
        page->show();
        [&] { QTRY_COMPARE(page->rowList()->rowCount(), int(members.size())); }();
        return page;
    }
    int pageRequests() const { return int(fx.server.requests(kPagePath).size()); }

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

    void sendsTheFilterAndTheTrimmedSearch_data() {
        QTest::addColumn<QString>("roleId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("sentRole"); // "-" for none
        QTest::addColumn<QString>("sentKeyword");
        QTest::newRow("every role, no search") << "all"
                                               << ""
                                               << "-"
                                               << "-";
        QTest::newRow("blanks only") << "all"
                                     << "   "
                                     << "-"
                                     << "-";
        QTest::newRow("role and search") << "r2"
                                         << "  小明 "
                                         << "r2"
                                         << "小明";
    }
    void sendsTheFilterAndTheTrimmedSearch() {
        QFETCH(QString, roleId);
        QFETCH(QString, search);
        QFETCH(QString, sentRole);
        QFETCH(QString, sentKeyword);
        MemberSettingsPage *page = open({member("m1", "甲")});
        QTRY_COMPARE(page->roles().size(), 3);
        page->searchField()->setText(search);
        page->chooseRole(roleId);
        QTRY_VERIFY(!page->isLoading());
        const auto sent = fx.server.lastRequest(kPagePath)->query;
        QCOMPARE(sent.hasQueryItem("channelRoleId") ? sent.queryItemValue("channelRoleId") : "-", sentRole);
        QCOMPARE(sent.hasQueryItem("keyword") ? sent.queryItemValue("keyword", QUrl::FullyDecoded) : "-", sentKeyword);
        QCOMPARE(sent.queryItemValue("currentPage"), QStringLiteral("1"));
        QCOMPARE(sent.queryItemValue("pageSize"), QStringLiteral("20"));
    }

    void moreThanThreeRolesShowAPillWithEveryRole_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("tags");
        QTest::addColumn<QString>("pill"); // empty: none
        QTest::newRow("three") << 3 << 3 << "";
        QTest::newRow("four") << 4 << 3 << "+1";
        QTest::newRow("six") << 6 << 3 << "+3";
    }
    void moreThanThreeRolesShowAPillWithEveryRole() {
        QFETCH(int, held);
        QFETCH(int, tags);
        QFETCH(QString, pill);
        MemberSettingsPage *page = open({member("m1", "甲", held)}, 6);
        auto *cell = page->rowList()->findChild<MemberRoleCell *>();
        QVERIFY(cell);
        QCOMPARE(cell->tags().size(), tags);
        QCOMPARE(cell->morePopup() != nullptr, !pill.isEmpty());
        if (pill.isEmpty())
            return;
        QCOMPARE(cell->moreText(), pill);
        cell->morePopup()->controller()->showOverlay();
        QTRY_VERIFY(cell->morePopup()->card());
        QWidget *card = cell->morePopup()->card();
        QCOMPARE(card->findChildren<RoleTag *>().size(), held);
        QVERIFY(card->findChildren<RoleTag *>().first()->options().fixedWidth);
        bool heading = false;
        for (QLabel *l : card->findChildren<QLabel *>())
            heading |= l->text() == QStringLiteral("所有角色");
        QVERIFY(heading);
    }

    void theMenuFollowsThePermissions_data() {
        QTest::addColumn<QStringList>("powers"); // "none": no permission map loaded
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("both") << QStringList{"edit_role", "delete_user"} << QStringList{"更改角色", "踢出服务器"};
        QTest::newRow("roles only") << QStringList{"edit_role"} << QStringList{"更改角色"};
        QTest::newRow("kick only") << QStringList{"delete_user"} << QStringList{"踢出服务器"};
        QTest::newRow("neither") << QStringList{"repeal_invite"} << QStringList{"无权限(off)"};
        QTest::newRow("no map") << QStringList{"none"} << QStringList{"无权限(off)"};
    }
    void theMenuFollowsThePermissions() {
        QFETCH(QStringList, powers);
        QFETCH(QStringList, entries);
        fx.core().channels.clear();
        if (powers != QStringList{"none"}) {
            fx.server.setReply("GET", "/channel/getChannelPermissions/S1",
                               FakeReply::ok(serverPowersReply({"edit_role", "delete_user", "repeal_invite"}, powers)));
            await(fx.core().channels.loadChannelPermission("S1"));
        }
        MemberSettingsPage *page = open({member("m1", "甲")});
        QCOMPARE(menuTexts(page->menuItems(0)), entries);
        const auto items = page->menuItems(0);
        QCOMPARE(items.last().destructive, entries.last() == QStringLiteral("踢出服务器"));
    }

    // After a kick or a role change the list reloads from page 1; after a failure the dialog stays.
    void changesReloadTheList_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("kick") << "kick" << true;
        QTest::newRow("kick fails") << "kick" << false;
        QTest::newRow("roles") << "roles" << true;
        QTest::newRow("roles fail") << "roles" << false;
    }
    void changesReloadTheList() {
        QFETCH(QString, change);
        QFETCH(bool, succeeds);
        MemberSettingsPage *page = open({member("m1", "甲", 2), member("m2", "乙")});
        QTRY_COMPARE(page->roles().size(), 3);
        const FakeReply reply = succeeds ? FakeReply::ok() : FakeReply::fail(500, "失败");
        fx.server.setReply("POST", "/channelUser/kickChannelUser", reply);
        fx.server.setReply("POST", "/channelUserRole/updateUserRoles", reply);
        fx.server.setReply("GET", kPagePath, FakeReply::ok(memberSettingsPagePageOf(QJsonArray{member("m2", "乙")})));
        QPointer<OverlayDialog> dialog;
        if (change == "kick") {
            auto *confirm = page->kickUser(0);
            QCOMPARE(confirm->contentLabel()->text(), QStringLiteral("确定要将 甲 踢出服务器吗？此操作不可撤销。"));
            dialog = confirm;
            confirm->confirm();
            QTRY_COMPARE(fx.server.requests("/channelUser/kickChannelUser").size(), 1);
            QCOMPARE(fx.server.lastRequest("/channelUser/kickChannelUser")->json().toObject(),
                     (QJsonObject{{"channelId", "S1"}, {"channelUserId", "m1"}}));
            if (!succeeds)
                QTRY_VERIFY(!confirm->isBusy());
        } else {
            ChangeRoleDialog *roles = page->showChangeRoleDialog(0);
            dialog = roles;
            QCOMPARE(roles->roleRows().size(), 3); // the everyone role is offered too
            QCOMPARE(roles->selection(), (QStringList{"r1", "r2"}));
            roles->toggle("r1");
            roles->toggle("r3");
            roles->toggle("r1");
            QCOMPARE(roles->selection(), (QStringList{"r2", "r3", "r1"}));
            QVERIFY(roles->checkBoxes().at(2)->isChecked());
            roles->save();
            QVERIFY(roles->isSaving());
            QVERIFY(roles->roleRows().first()->isDisabled());
            QTRY_COMPARE(fx.server.requests("/channelUserRole/updateUserRoles").size(), 1);
            QCOMPARE(fx.server.lastRequest("/channelUserRole/updateUserRoles")->json().toObject(),
                     (QJsonObject{{"channelId", "S1"}, {"userId", "u-m1"}, {"roleIds", QJsonArray{"r2", "r3", "r1"}}}));
            QTRY_VERIFY(!roles->isSaving());
            if (!succeeds)
                QCOMPARE(roles->selection(), (QStringList{"r2", "r3", "r1"}));
        }
        if (succeeds) {
            QTRY_COMPARE(page->rowList()->rowCount(), 1);
            QCOMPARE(pageRequests(), 2);
            QCOMPARE(fx.server.lastRequest(kPagePath)->query.queryItemValue("currentPage"), QStringLiteral("1"));
            QTRY_VERIFY(!dialog || dialog->isClosing());
        } else {
            QVERIFY(dialog && !dialog->isClosing());
            QCOMPARE(pageRequests(), 1);
            QCOMPARE(page->rowList()->rowCount(), 2);
            dialog->close();
        }
    }

    void anEmptySelectionIsSentToo() {
        MemberSettingsPage *page = open({member("m1", "甲", 2)});
        QTRY_COMPARE(page->roles().size(), 3);
        fx.server.setReply("POST", "/channelUserRole/updateUserRoles", FakeReply::ok());
        ChangeRoleDialog *roles = page->showChangeRoleDialog(0);
        roles->toggle("r1");
        roles->toggle("r2");
        roles->save();
        QTRY_COMPARE(fx.server.requests("/channelUserRole/updateUserRoles").size(), 1);
        QCOMPARE(fx.server.lastRequest("/channelUserRole/updateUserRoles")->json()["roleIds"].toArray(), QJsonArray());
    }

    // Clearing a search that found nobody brings the members back.
    void clearingTheSearchAlwaysReloads() {
        MemberSettingsPage *page = open({member("m1", "甲"), member("m2", "乙")});
        fx.server.setReply("GET", kPagePath, FakeReply::ok(memberSettingsPagePageOf(QJsonArray{})));
        page->searchField()->setText(QStringLiteral("无此人"));
        QTRY_COMPARE(pageRequests(), 2);
        QTRY_COMPARE(page->rowList()->rowCount(), 0);
        QTRY_VERIFY(!page->isLoading());
        fx.server.setReply("GET", kPagePath,
                           FakeReply::ok(memberSettingsPagePageOf(QJsonArray{member("m1", "甲"), member("m2", "乙")})));
        // Counted from here: the list may have asked for a further page of the first result meanwhile.
        const int before = pageRequests();
        page->searchField()->clear();
        QTRY_VERIFY(pageRequests() > before);
        QVERIFY(!fx.server.lastRequest(kPagePath)->query.hasQueryItem("keyword"));
        QTRY_COMPARE(page->rowList()->rowCount(), 2);
    }

    // A page of an older filter that arrives late is dropped; a failed page is asked for again.
    void stalePagesAreDroppedAndFailedPagesRetried() {
        fx.server.setReply("GET", kRolesPath, FakeReply::ok(roles(3)));
        fx.server.setHandler("GET", kPagePath, [](const RecordedRequest &request) {
            if (!request.query.hasQueryItem("channelRoleId"))
                return FakeReply::ok(memberSettingsPagePageOf(QJsonArray{member("old", "旧")})).withDelay(300);
            return FakeReply::ok(memberSettingsPagePageOf(QJsonArray{member("new", "新")}));
        });
        auto *page = new MemberSettingsPage(fx.app.channels(), "S1", kit->window.get());
        page->show();
        QTRY_COMPARE(pageRequests(), 1);
        page->chooseRole("r2");
        QTRY_COMPARE(page->members().size(), 1);
        // The late reply comes in meanwhile and changes nothing.
        fx.server.setReply("GET", "/probe", FakeReply::ok().withDelay(400));
        await(fx.core().api.get("/probe"));
        QCOMPARE(page->members().first().id, QStringLiteral("new"));
        QCOMPARE(page->rowList()->rowCount(), 1);

        fx.server.setReply("GET", kPagePath, FakeReply::fail(500, "繁忙"));
        page->chooseRole("r3");
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->hasMore());
        // The failure shows with "重试" instead of a spinner that never ends.
        QTRY_VERIFY(page->rowList()->failureView()->isVisible());
        QVERIFY(!page->rowList()->isSpinnerVisible());
        fx.server.setReply("GET", kPagePath, FakeReply::ok(memberSettingsPagePageOf(QJsonArray{member("m1", "甲")})));
        page->loadUsers();
        QTRY_COMPARE(page->rowList()->rowCount(), 1);
        QCOMPARE(fx.server.lastRequest(kPagePath)->query.queryItemValue("currentPage"), QStringLiteral("1"));
        QVERIFY(!page->rowList()->isSpinnerVisible());
        QVERIFY(!page->rowList()->failureView()->isVisible());
    }

    void timesReadAsJoinedAndNeverActive() {
        MemberSettingsPage *page = open({member("m1", "甲")});
        QCOMPARE(MemberSettingsPage::activeText(page->members().first()), QStringLiteral("从未活跃"));
        QVERIFY(MemberSettingsPage::joinText(page->members().first()).startsWith(QStringLiteral("加入于 ")));
    }
};

KIVO_TEST(TestMemberSettingsPage)
#include "test_member_settings_page.moc"

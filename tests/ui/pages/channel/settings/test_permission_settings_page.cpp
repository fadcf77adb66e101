#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/widgets/color_selector.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "views/load_error_view.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kPermissionSettingsPageRolesPath = QStringLiteral("/channelRole/getRolePermissions/s1");
const QString kPermissionSettingsPageSavePath = QStringLiteral("/channelRole/saveRolePermissions/s1");

QJsonObject permission(const QString &id, const QString &group, bool granted) {
    return {{"id", id},
            {"permissionsGroupId", group},
            {"permissionsTitle", "权限" + id},
            {"permissionsSubtitle", "说明" + id},
            {"permissionsKey", "key_" + id},
            {"isAuthorize", granted}};
}

// A role with the groups g1 (p1, p2) and g2 (p3); `grants` lists the granted permission ids.
QJsonObject role(const QString &id, const QString &name, const QString &mark, const QStringList &grants = {}) {
    const auto group = [&](const QString &groupId, const QString &groupName, const QStringList &ids) {
        QJsonArray permissions;
        for (const QString &p : ids)
            permissions.append(permission(p, groupId, grants.contains(p)));
        return QJsonObject{{"id", groupId}, {"groupName", groupName}, {"channelPermissions", permissions}};
    };
    return {{"id", id},
            {"roleName", name},
            {"roleColor", "#DEFAULT"},
            {"roleColorType", "single"},
            {"roleMark", mark},
            {"rolePermissions", QJsonArray{}},
            {"permissionsGroup", QJsonArray{group("g1", "常规", {"p1", "p2"}), group("g2", "文字", {"p3"})}}};
}

QJsonArray threeRoles() {
    return {role("r1", "管理员", "custom", {"p1", "p3"}), role("r2", "版主", "custom", {"p2"}),
            role("r3", "全体成员", "all", {"p3"})};
}

QStringList ids(const PermissionSettingsPage::Roles &roles) {
    QStringList result;
    for (const auto &r : roles)
        result.append(r.id);
    return result;
}

QStringList rowIds(const PermissionSettingsPage &page) {
    QStringList result;
    for (RoleItem *row : page.roleItems())
        result.append(row->id());
    return result;
}

} // namespace

class TestPermissionSettingsPage : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<PermissionSettingsPage> open(const QJsonArray &roles) {
        server->setReply("GET", kPermissionSettingsPageRolesPath, FakeReply::ok(roles));
        auto page = std::make_unique<PermissionSettingsPage>("s1", *api);
        page->resize(1000, 700);
        page->show();
        [&] { QTRY_VERIFY(!page->isLoading()); }();
        return page;
    }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void loadShowsItsState_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("toasts");
        QTest::addColumn<bool>("failed");
        QTest::newRow("roles") << FakeReply::ok(threeRoles()) << true << 0 << false;
        QTest::newRow("no roles") << FakeReply::ok(QJsonArray{}) << false << 0 << false;
        QTest::newRow("request failed") << FakeReply::fail(500, "服务器繁忙") << false << 1 << true;
        QTest::newRow("unreadable") << FakeReply::ok(QJsonArray{QJsonObject{{"id", "r1"}}}) << false << 0 << true;
    }
    void loadShowsItsState() {
        QFETCH(FakeReply, reply);
        QFETCH(bool, editing);
        QFETCH(int, toasts);
        QFETCH(bool, failed);
        server->setReply("GET", kPermissionSettingsPageRolesPath, reply);
        PermissionSettingsPage page("s1", *api);
        page.show();
        QVERIFY(page.isLoading());
        QVERIFY(page.skeleton()->isVisible());
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.skeleton()->isVisible());
        // A failure says so with "重试"; only a list without roles says there are none.
        QCOMPARE(page.emptyLabel()->isVisible(), !editing && !failed);
        QCOMPARE(page.errorView()->isVisible(), failed);
        QCOMPARE(this->toasts->toasts.size(), toasts);
        QVERIFY(!page.saveBar()->isBarVisible());
        if (!editing)
            return;
        QCOMPARE(page.tabNames(), (QStringList{"角色设置", "常规", "文字"}));
        QCOMPARE(page.tabBar()->count(), 3);
        QCOMPARE(page.selectedRoleId(), QString("r1"));
        QCOMPARE(page.nameField()->text(), QString("管理员"));
        QCOMPARE(rowIds(page), (QStringList{"r1", "r2", "r3"}));
        QVERIFY(page.roleItems().first()->isSelected());
    }

    void leavingWhileLoadingIsSafe() {
        server->setReply("GET", kPermissionSettingsPageRolesPath, FakeReply::ok(threeRoles()).withDelay(50));
        auto page = std::make_unique<PermissionSettingsPage>("s1", *api);
        QTRY_COMPARE(server->requestCount(kPermissionSettingsPageRolesPath), 1);
        page.reset();
        // A later request answered after the same delay completes, so the roles reply has arrived by then.
        server->setReply("GET", "/probe", FakeReply::ok().withDelay(100));
        await(api->get("/probe"));
    }

    void addingPutsTheRoleBeforeTheLast_data() {
        QTest::addColumn<QJsonArray>("roles");
        QTest::addColumn<int>("place");
        QTest::newRow("one role") << QJsonArray{role("r3", "全体成员", "all")} << 0;
        QTest::newRow("three roles") << threeRoles() << 2;
    }
    void addingPutsTheRoleBeforeTheLast() {
        QFETCH(QJsonArray, roles);
        QFETCH(int, place);
        auto page = open(roles);
        page->tabBar()->setCurrentIndex(2);
        page->addButton()->options().onPressed();
        const auto &added = page->workingRoles().at(place);
        QVERIFY(QRegularExpression("^new_role_[0-9a-f]{8}$").match(added.id).hasMatch());
        QCOMPARE(added.roleName, QString("新角色"));
        QCOMPARE(added.roleColor, QString("#DEFAULT"));
        QCOMPARE(added.roleMark, QString("custom"));
        QCOMPARE(added.permissionsGroup.size(), 2);
        QVERIFY(added.grantedPermissionIds().isEmpty());
        QCOMPARE(page->selectedRoleId(), added.id);
        QCOMPARE(page->nameField()->text(), QString("新角色"));
        QCOMPARE(page->tabBar()->currentIndex(), 0);
        QCOMPARE(rowIds(*page), ids(page->workingRoles()));
        QVERIFY(page->isChanged());
        QVERIFY(page->saveBar()->isBarVisible());

        // Deleting it again leaves nothing to save.
        page->deleteButton()->options().onPressed();
        QVERIFY(!page->isChanged());
        QVERIFY(!page->saveBar()->isBarVisible());
        QCOMPARE(page->selectedRoleId(), page->workingRoles().first().id);
    }

    void sameCountWithAnotherRoleIsChanged() {
        auto page = open(threeRoles());
        page->addRole();
        page->selectRole("r2");
        page->deleteSelectedRole();
        QCOMPARE(page->workingRoles().size(), 3);
        QVERIFY(page->isChanged());
    }

    void editsAreTestedAgainstTheStoredRoles() {
        auto page = open(threeRoles());
        page->nameField()->setText("管理");
        emit page->nameField()->changed("管理");
        QCOMPARE(page->roleItems().first()->roleName(), QString("管理"));
        QVERIFY(page->isChanged());
        emit page->nameField()->changed("管理员");
        QVERIFY(!page->isChanged());

        page->setPermission(0, 1, true);
        QVERIFY(page->isChanged());
        page->setPermission(0, 1, false);
        QVERIFY(!page->isChanged());

        page->colorSelector()->choosePreset(0);
        QCOMPARE(page->workingRoles().first().roleColor, QString("#E74C3CFF"));
        QVERIFY(page->isChanged());
        QCOMPARE(page->storedRoles().first().roleColor, QString("#DEFAULT"));
    }

    void resetDropsAddedRolesAndSelectsTheFirst() {
        auto page = open(threeRoles());
        page->setPermission(1, 0, false);
        page->addRole();
        QVERIFY(page->isChanged());
        page->saveBar()->resetRequested();
        QCOMPARE(ids(page->workingRoles()), (QStringList{"r1", "r2", "r3"}));
        QCOMPARE(page->workingRoles(), page->storedRoles());
        QCOMPARE(page->selectedRoleId(), QString("r1"));
        QCOMPARE(page->nameField()->text(), QString("管理员"));
        QCOMPARE(rowIds(*page), (QStringList{"r1", "r2", "r3"}));
        QVERIFY(!page->isChanged());
        QVERIFY(!page->saveBar()->isBarVisible());
    }

    void everyoneRoleKeepsItsNameColourAndPlace() {
        auto page = open(threeRoles());
        page->roleItems().last()->tapped("r3", "全体成员");
        QCOMPARE(page->selectedRoleId(), QString("r3"));
        QVERIFY(page->nameField()->isFieldDisabled());
        QVERIFY(!page->colorSelector()->isEnabled());
        QVERIFY(page->colorSelector()->parentWidget()->graphicsEffect());
        QVERIFY(!page->deleteButton()->isActive());
        QCOMPARE(page->deleteButton()->options().text, QString("删除全体成员"));

        page->setPermission(0, 0, true);
        QVERIFY(page->isChanged());
        page->clearButton()->options().onPressed();
        QVERIFY(page->workingRoles().last().grantedPermissionIds().isEmpty());
        QVERIFY(page->isChanged());

        page->selectRole("r1");
        QVERIFY(!page->nameField()->isFieldDisabled());
        QVERIFY(page->colorSelector()->isEnabled());
        QVERIFY(!page->colorSelector()->parentWidget()->graphicsEffect());
        QVERIFY(page->deleteButton()->isActive());
    }

    void saveSendsEveryRoleAndAdoptsTheServersIds() {
        auto page = open(threeRoles());
        page->selectRole("r2");
        page->clearSelectedPermissions();
        page->addRole();
        const QString temporary = page->selectedRoleId();
        page->setPermission(1, 0, true);

        // The server names the new role "r9"; the read-back lists it where it was sent.
        QJsonArray saved = threeRoles();
        saved.insert(2, role("r9", "新角色", "custom", {"p3"}));
        server->setReply("POST", kPermissionSettingsPageSavePath, FakeReply::ok());
        server->setReply("GET", kPermissionSettingsPageRolesPath, FakeReply::ok(saved));
        await(page->saveChanges());

        const QJsonArray body = server->lastRequest(kPermissionSettingsPageSavePath)->json().toArray();
        QCOMPARE(body.size(), 4);
        QStringList sentIds;
        for (const auto &item : body)
            sentIds.append(item.toObject().value("id").toString());
        QCOMPARE(sentIds, (QStringList{"r1", "r2", temporary, "r3"}));
        QCOMPARE(body[0].toObject().value("permissionsIds").toArray(), (QJsonArray{"p1", "p3"}));
        QCOMPARE(body[1].toObject().value("permissionsIds").toArray(), QJsonArray{});
        QCOMPARE(body[2].toObject(), (QJsonObject{{"id", temporary},
                                                  {"roleColor", "#DEFAULT"},
                                                  {"roleColorType", "single"},
                                                  {"roleName", "新角色"},
                                                  {"permissionsIds", QJsonArray{"p3"}}}));
        QCOMPARE(body[3].toObject().value("roleName").toString(), QString("全体成员"));

        QCOMPARE(ids(page->workingRoles()), (QStringList{"r1", "r2", "r9", "r3"}));
        QCOMPARE(ids(page->storedRoles()), (QStringList{"r1", "r2", "r9", "r3"}));
        QCOMPARE(rowIds(*page), (QStringList{"r1", "r2", "r9", "r3"}));
        QCOMPARE(page->selectedRoleId(), QString("r9"));
        QVERIFY(!page->isChanged());
        QVERIFY(!page->isSaving());
        QVERIFY(!page->saveBar()->isBarVisible());

        // The next save sends the role under its own id.
        emit page->nameField()->changed("玩家");
        await(page->saveChanges());
        QCOMPARE(
            server->lastRequest(kPermissionSettingsPageSavePath)->json().toArray()[2].toObject().value("id").toString(),
            QString("r9"));
    }

    void editsMadeWhileSavingStayUnsaved() {
        auto page = open(threeRoles());
        emit page->nameField()->changed("管理");
        server->setReply("POST", kPermissionSettingsPageSavePath, FakeReply::ok());
        auto saving = page->saveChanges();
        QVERIFY(page->isSaving());
        emit page->nameField()->changed("管理组");
        await(std::move(saving));
        QCOMPARE(server->lastRequest(kPermissionSettingsPageSavePath)
                     ->json()
                     .toArray()[0]
                     .toObject()
                     .value("roleName")
                     .toString(),
                 QString("管理"));
        QCOMPARE(page->storedRoles().first().roleName, QString("管理"));
        QVERIFY(page->isChanged());
        QVERIFY(page->saveBar()->isBarVisible());
        // Nothing was added, so the roles are not read again.
        QCOMPARE(server->requestCount(kPermissionSettingsPageRolesPath), 1);
    }

    void failedSaveKeepsTheEdits() {
        auto page = open(threeRoles());
        page->addRole();
        server->setReply("POST", kPermissionSettingsPageSavePath, FakeReply::fail(500, "保存失败"));
        await(page->saveChanges());
        QVERIFY(!page->isSaving());
        QVERIFY(page->isChanged());
        QVERIFY(page->saveBar()->isBarVisible());
        QCOMPARE(page->workingRoles().size(), 4);
        QCOMPARE(page->storedRoles().size(), 3);
        QCOMPARE(toasts->toasts.size(), 1);
    }
};

KIVO_TEST(TestPermissionSettingsPage)
#include "test_permission_settings_page.moc"

#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/group_permission_page.h"
#include "pages/channel/settings/widgets/hoverable_member_item.h"
#include "pages/channel/settings/widgets/permission_status_button.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "services/toasts.h"
#include "utils/start_detached.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kEntriesPath = QStringLiteral("/channelSonGroupPermissions/getSonPermissions/g1");
const QString kSavePath = QStringLiteral("/channelSonGroupPermissions/saveSonPermissions/g1");
const QString kCataloguePath = QStringLiteral("/channelPermissionsGroup/getPermissionsByGroup");

QJsonObject item(const QString &id, const QJsonValue &flag) {
    return {
        {"id", id}, {"permissionsTitle", "权限" + id}, {"permissionsSubtitle", "说明" + id}, {"authorizeFlag", flag}};
}

QJsonArray groups(const QJsonValue &p1, const QJsonValue &p2) {
    return {QJsonObject{{"id", "g1"}, {"groupName", "常规"}, {"channelPermissions", QJsonArray{item("p1", p1)}}},
            QJsonObject{{"id", "g2"}, {"groupName", "文字"}, {"channelPermissions", QJsonArray{item("p2", p2)}}}};
}

QJsonArray twoEntries() {
    return {QJsonObject{{"id", "e1"},
                        {"roleOrUser", "r1"},
                        {"type", "role"},
                        {"role", QJsonObject{{"id", "r1"}, {"roleName", "版主"}, {"roleColor", "#DEFAULT"}}},
                        {"permissionsGroup", groups("stop", "success")}},
            QJsonObject{{"id", "e2"},
                        {"roleOrUser", "cu-7"},
                        {"type", "user"},
                        {"user", QJsonObject{{"channelUserId", "cu-7"}, {"userId", "7"}, {"nickname", "甲"}}},
                        {"permissionsGroup", groups("extends", "odd")}}};
}

QJsonArray catalogue() {
    return {QJsonObject{{"id", "g1"},
                        {"groupName", "常规"},
                        {"channelPermissions", QJsonArray{QJsonObject{{"id", "p1"}, {"permissionsTitle", "权限p1"}}}}},
            QJsonObject{{"id", "g2"},
                        {"groupName", "文字"},
                        {"channelPermissions", QJsonArray{QJsonObject{{"id", "p2"}, {"permissionsTitle", "权限p2"}}}}}};
}

// What a save of these entries posts: every permission with its flag.
QJsonObject sent(const QString &key, const QString &type, const QJsonValue &p1, const QJsonValue &p2) {
    return {{"roleOrUser", key},
            {"type", type},
            {"permissionsIds", QJsonArray{QJsonObject{{"id", "p1"}, {"authorizeFlag", p1}},
                                          QJsonObject{{"id", "p2"}, {"authorizeFlag", p2}}}}};
}

ChannelSonRoleUser candidate(const QString &id) { return {id, "u" + id, "乙", "2002", ""}; }

ChannelRole role(const QString &id) {
    ChannelRole r;
    r.id = id;
    r.roleName = QStringLiteral("新人");
    return r;
}

} // namespace

class TestGroupPermissionPage : public QObject, ApiTestBed {
    Q_OBJECT

    FrontToaster toaster;

    std::unique_ptr<GroupPermissionPage> open(const FakeReply &entries = FakeReply::ok(twoEntries())) {
        server->setReply("GET", kEntriesPath, entries);
        server->setReply("GET", kCataloguePath, FakeReply::ok(catalogue()));
        server->setReply("POST", kSavePath, FakeReply::ok());
        auto page =
            std::make_unique<GroupPermissionPage>(GroupPermissionPage::Mode::group, "g1", *api, nullptr, toaster);
        page->resize(1000, 700);
        page->show();
        [&] { QTRY_VERIFY(!page->isLoading() && page->hasCatalogue()); }();
        return page;
    }
    QJsonValue lastSave() const { return server->lastRequest(kSavePath)->json(); }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void loadSelectsTheFirstEntry() {
        auto page = open();
        QCOMPARE(page->objectName(), QString("GroupPermissionPage"));
        QCOMPARE(page->entryRows().size(), 2);
        QVERIFY(qobject_cast<RoleItem *>(page->entryRows()[0])->isSelected());
        QVERIFY(!qobject_cast<HoverableMemberItem *>(page->entryRows()[1])->isSelected());
        QCOMPARE(page->tabBar()->count(), 2);
        QCOMPARE(page->tabBar()->tabText(1), QString("文字"));
        QVERIFY(!page->emptyLabel()->isVisible());
        QVERIFY(!page->saveBar()->isBarVisible());

        page->selectEntry("cu-7");
        QVERIFY(qobject_cast<HoverableMemberItem *>(page->entryRows()[1])->isSelected());
        QVERIFY(!qobject_cast<RoleItem *>(page->entryRows()[0])->isSelected());
        QCOMPARE(page->tabBar()->currentIndex(), 0);
    }

    void threeStateControlSetsOnlyThatPermission() {
        auto page = open();
        PermissionStatusButton *button = page->statusButtons().first();
        QCOMPARE(*button->flag(), QString("stop"));
        // The current segment does not react.
        QTest::mouseClick(button->segment(0), Qt::LeftButton);
        QVERIFY(!page->isChanged());
        QTest::mouseClick(button->segment(2), Qt::LeftButton);
        QCOMPARE(*page->entries()[0].permissionsGroup->at(0).channelPermissions->at(0).authorizeFlag,
                 QString("success"));
        QCOMPARE(*button->flag(), QString("success"));
        QVERIFY(page->isChanged());
        QVERIFY(page->saveBar()->isBarVisible());
        QCOMPARE(*page->storedEntries()[0].permissionsGroup->at(0).channelPermissions->at(0).authorizeFlag,
                 QString("stop"));
        // Setting it back by hand still leaves the page changed.
        QTest::mouseClick(button->segment(0), Qt::LeftButton);
        QVERIFY(page->isChanged());

        // An unknown flag fills no segment, and every segment reacts.
        page->selectEntry("cu-7");
        page->tabBar()->setCurrentIndex(1);
        PermissionStatusButton *odd = page->statusButtons().first();
        QCOMPARE(PermissionStatusButton::segmentOf(odd->flag()), -1);
        QTest::mouseClick(odd->segment(1), Qt::LeftButton);
        QCOMPARE(*page->entries()[1].permissionsGroup->at(1).channelPermissions->at(0).authorizeFlag,
                 QString("extends"));
    }

    void addRemoveResetAndSave() {
        auto page = open();
        page->addRoleOrMember(std::nullopt, candidate("cu-9"));
        QCOMPARE(page->entries().size(), 3);
        QCOMPARE(page->selectedKey(), QString("cu-9"));
        QVERIFY(qobject_cast<HoverableMemberItem *>(page->entryRows()[2])->isSelected());
        QCOMPARE(*page->entries()[2].user->channelUserId, QString("cu-9"));
        QCOMPARE(*page->entries()[2].id, QString());
        // Duplicates are ignored, for members and roles alike.
        page->addRoleOrMember(std::nullopt, candidate("cu-9"));
        page->addRoleOrMember(role("r1"), std::nullopt);
        QCOMPARE(page->entries().size(), 3);

        page->removeEntry("r1");
        QCOMPARE(page->selectedKey(), QString("cu-7"));
        QCOMPARE(page->entryRows().size(), 2);
        QTRY_VERIFY(page->saveBar()->isBarVisible());
        emit page->saveBar()->saveRequested();
        QTRY_VERIFY(!page->isSaving());
        QCOMPARE(lastSave(), QJsonValue(QJsonArray{sent("cu-7", "user", "extends", "odd"),
                                                   sent("cu-9", "user", "extends", "extends")}));
        QCOMPARE(toasts->texts(ToastType::success).last(), QString("权限设置已保存"));
        QVERIFY(!page->isChanged());

        // Reset goes back to what was saved, not to what was loaded.
        page->removeEntry("cu-9");
        emit page->saveBar()->resetRequested();
        QCOMPARE(page->entries().size(), 2);
        QCOMPARE(*page->entries()[1].roleOrUser, QString("cu-9"));
        QCOMPARE(page->selectedKey(), QString("cu-7"));
        QVERIFY(!page->saveBar()->isBarVisible());
    }

    void removingEveryEntrySavesAnEmptyList() {
        auto page = open();
        page->removeEntry("r1");
        page->removeEntry("cu-7");
        QVERIFY(page->emptyLabel()->isVisible());
        QCOMPARE(page->emptyLabel()->text(), QString("暂无角色或成员，请添加"));
        QVERIFY(page->saveBar()->isBarVisible());
        await(page->saveChanges());
        QCOMPARE(lastSave(), QJsonValue(QJsonArray{}));
    }

    void aFailedSaveKeepsTheEdits() {
        auto page = open();
        page->removeEntry("r1");
        server->setReply("POST", kSavePath, FakeReply::fail(500, "繁忙"));
        await(page->saveChanges());
        QVERIFY(page->isChanged());
        QCOMPARE(page->entries().size(), 1);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"保存失败：繁忙"});
    }

    void editsMadeDuringASaveStayUnsaved() {
        auto page = open();
        page->removeEntry("cu-7");
        server->setReply("POST", kSavePath, FakeReply::ok().withDelay(100));
        startDetached(page->saveChanges());
        QTRY_COMPARE(server->requestCount(kSavePath), 1);
        QVERIFY(page->isSaving());
        page->setFlag(0, 0, "extends");
        QTRY_VERIFY(!page->isSaving());
        QVERIFY(page->isChanged());
        QCOMPARE(*page->storedEntries()[0].permissionsGroup->at(0).channelPermissions->at(0).authorizeFlag,
                 QString("stop"));
        emit page->saveBar()->resetRequested();
        QCOMPARE(page->entries().size(), 1);
        QCOMPARE(*page->entries()[0].permissionsGroup->at(0).channelPermissions->at(0).authorizeFlag, QString("stop"));
    }

    // Either the overrides or the catalogue failing leaves nothing to edit until a retry brings both.
    void aFailedLoadAllowsNoEditUntilARetry_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("overrides") << kEntriesPath;
        QTest::newRow("catalogue") << kCataloguePath;
    }
    void aFailedLoadAllowsNoEditUntilARetry() {
        QFETCH(QString, failing);
        server->setReply("GET", kEntriesPath, FakeReply::ok(twoEntries()));
        server->setReply("GET", kCataloguePath, FakeReply::ok(catalogue()));
        server->setReply("POST", kSavePath, FakeReply::ok());
        server->setReply("GET", failing, FakeReply::fail(500, "繁忙"));
        auto page =
            std::make_unique<GroupPermissionPage>(GroupPermissionPage::Mode::group, "g1", *api, nullptr, toaster);
        page->resize(1000, 700);
        page->show();
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->hasLoadFailed());
        QVERIFY(page->failedView()->isVisible());
        page->addRoleOrMember(role("r5"), std::nullopt);
        QVERIFY(!page->isChanged());
        QVERIFY(!page->saveBar()->isBarVisible());
        await(page->saveChanges());
        QCOMPARE(server->requestCount(kSavePath), 0);

        server->setReply("GET", kEntriesPath, FakeReply::ok(twoEntries()));
        server->setReply("GET", kCataloguePath, FakeReply::ok(catalogue()));
        page->retryButton()->options().onPressed();
        QTRY_VERIFY(!page->hasLoadFailed() && !page->isLoading());
        QVERIFY(page->hasCatalogue());
        QCOMPARE(page->entries().size(), 2);
        QVERIFY(!page->failedView()->isVisible());
        // The catalogue is asked once it is there, not on every retry.
        QCOMPARE(server->requestCount(kCataloguePath), failing == kCataloguePath ? 2 : 1);
    }

    void closingWhileRequestsRunIsSafe() {
        server->setReply("GET", kEntriesPath, FakeReply::ok(twoEntries()).withDelay(50));
        server->setReply("GET", kCataloguePath, FakeReply::ok(catalogue()).withDelay(50));
        auto page =
            std::make_unique<GroupPermissionPage>(GroupPermissionPage::Mode::group, "g1", *api, nullptr, toaster);
        QTRY_COMPARE(server->requestCount(kEntriesPath), 1);
        page.reset();
        // A later request answered after the same delay completes, so both replies have arrived by then.
        server->setReply("GET", "/probe", FakeReply::ok().withDelay(100));
        await(api->get("/probe"));
    }

    void picksBeforeTheCatalogueAddNothing() {
        server->setReply("GET", kEntriesPath, FakeReply::ok(QJsonArray{}));
        server->setReply("GET", kCataloguePath, FakeReply::fail(500, "繁忙"));
        GroupPermissionPage page(GroupPermissionPage::Mode::channel, "c1", *api, nullptr, toaster);
        QTRY_VERIFY(!page.isLoading());
        QTRY_COMPARE(server->requestCount(kCataloguePath), 1);
        page.addRoleOrMember(role("r5"), std::nullopt);
        QVERIFY(page.entries().isEmpty());
        QVERIFY(!page.isChanged());
        QCOMPARE(page.objectName(), QString("ChannelPermissionSettingsPage"));
    }
};

KIVO_TEST(TestGroupPermissionPage)
#include "test_group_permission_page.moc"

#include "api_test_bed.h"
#include "test_registry.h"
#include "ui/front_toaster.h"
#include "ui/window_input.h"

#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/channel_basic_settings_page.h"
#include "pages/channel/settings/group_basic_settings_page.h"
#include "views/load_error_view.h"

#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject assistance(const QString &name, const QJsonValue &description) {
    return {{"id", "C1"},     {"channelId", "S1"}, {"groupId", "G1"},           {"name", name},
            {"type", "text"}, {"maxNum", 0},       {"description", description}};
}

} // namespace

class TestGroupChannelBasicPages : public QObject, ApiTestBed {
    Q_OBJECT

    FrontToaster toaster;

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void groupPageComparesWithTheSavedName() {
        server->setReply("POST", "/channelSonGroup/saveGroupAssistance", FakeReply::ok());
        GroupBasicSettingsPage page(*api, toaster, "G1", "闲聊");
        QVERIFY(!page.saveBar()->isBarVisible());
        page.nameField()->setText("闲聊区");
        QVERIFY(page.saveBar()->isBarVisible());
        page.nameField()->setText("闲聊");
        QVERIFY(!page.isChanged());

        page.nameField()->setText("  新闲聊 ");
        page.save();
        QTRY_VERIFY(!page.isSaving());
        QCOMPARE(server->lastRequest("/channelSonGroup/saveGroupAssistance")->json().toObject(),
                 (QJsonObject{{"channelSonGroupId", "G1"}, {"name", "新闲聊"}}));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"分组设置已保存"});
        QVERIFY(!page.saveBar()->isBarVisible());
        // After a saved rename, the old name counts as a change and a reset keeps the new one.
        page.nameField()->setText("闲聊");
        QVERIFY(page.isChanged());
        page.reset();
        QCOMPARE(page.nameField()->text(), QStringLiteral("  新闲聊 "));
        QVERIFY(!page.isChanged());
    }

    void groupPageRefusesABlankNameAndKeepsEditsOnFailure() {
        GroupBasicSettingsPage page(*api, toaster, "G1", "闲聊");
        page.nameField()->setText("   ");
        page.save();
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"分组名称不能为空"});
        QVERIFY(!page.isSaving());
        QCOMPARE(server->requestCount("/channelSonGroup/saveGroupAssistance"), 0);

        server->setReply("POST", "/channelSonGroup/saveGroupAssistance", FakeReply::fail(500, "名称重复"));
        page.nameField()->setText("大厅");
        page.save();
        QTRY_VERIFY(!page.isSaving());
        QCOMPARE(toasts->texts(ToastType::error), (QStringList{"分组名称不能为空", "保存失败：名称重复"}));
        QVERIFY(page.isChanged());
        QCOMPARE(page.storedName(), QStringLiteral("闲聊"));
    }

    void channelPageStoresTheLoadedAndSavedValues() {
        server->setReply("GET", "/channelSon/getSonAssistance/C1", FakeReply::ok(assistance("大厅", QJsonValue::Null)));
        server->setReply("POST", "/channelSon/saveSonAssistance", FakeReply::ok());
        // The tree still knows the channel by an older name.
        ChannelBasicSettingsPage page(*api, toaster, "旧大厅", "C1");
        QVERIFY(page.isLoading());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.nameField()->text(), QStringLiteral("大厅"));
        QVERIFY(!page.isChanged());
        page.nameField()->setText("旧大厅");
        QVERIFY(page.isChanged());

        page.nameField()->setText(" 新大厅 ");
        page.descriptionField()->setPlainText("   ");
        page.save();
        QTRY_VERIFY(!page.isSaving());
        QCOMPARE(server->lastRequest("/channelSon/saveSonAssistance")->json().toObject(),
                 (QJsonObject{{"channelSonId", "C1"}, {"name", "新大厅"}, {"description", QJsonValue::Null}}));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"保存成功"});
        QVERIFY(!page.isChanged());
        QCOMPARE(page.descriptionField()->toPlainText(), QStringLiteral("   "));
        page.nameField()->setText("大厅");
        page.reset();
        QCOMPARE(page.nameField()->text(), QStringLiteral(" 新大厅 "));
    }

    void channelPageWithoutAnIdKeepsTheHandedInName() {
        ChannelBasicSettingsPage page(*api, toaster, "大厅", "");
        QVERIFY(!page.isLoading());
        QCOMPARE(server->requestCount("/channelSon/getSonAssistance/C1"), 0);
        QCOMPARE(page.nameField()->text(), QStringLiteral("大厅"));
        QCOMPARE(page.descriptionField()->toPlainText(), QString());
        QVERIFY(!page.isChanged());
        QVERIFY(!page.loadFailed());
    }

    // A failed load shows "重试" and no form: the handed-in name and an empty description saved would clear the
    // channel's description. "重试" brings the stored values.
    void channelPageFailedLoadOffersRetryAndNothingToSave_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refused") << FakeReply::fail(500, "频道不存在");
        QTest::newRow("no record") << FakeReply::ok();
    }
    void channelPageFailedLoadOffersRetryAndNothingToSave() {
        QFETCH(FakeReply, reply);
        server->setReply("GET", "/channelSon/getSonAssistance/C1", reply);
        server->setReply("POST", "/channelSon/saveSonAssistance", FakeReply::ok());
        ChannelBasicSettingsPage page(*api, toaster, "大厅", "C1");
        page.resize(600, 400);
        page.show();
        QTRY_VERIFY(page.loadError()->isVisible());
        QVERIFY(page.loadFailed());
        QVERIFY(!page.nameField()->isVisible());
        QCOMPARE(page.loadError()->textLabel()->text(), QStringLiteral("加载失败"));
        page.nameField()->setText("大厅Z");
        page.save();
        QVERIFY(!page.saveBar()->isBarVisible());
        QVERIFY(!page.isSaving());
        QCOMPARE(server->requestCount("/channelSon/saveSonAssistance"), 0);

        server->setReply("GET", "/channelSon/getSonAssistance/C1", FakeReply::ok(assistance("大厅", "说明")));
        QVERIFY(clickWhereShown(page.loadError()->retryButton(), page.loadError()->retryButton()->rect().center()));
        QTRY_VERIFY(page.nameField()->isVisible());
        QVERIFY(!page.loadError()->isVisible());
        QCOMPARE(page.nameField()->text(), QStringLiteral("大厅"));
        QCOMPARE(page.descriptionField()->toPlainText(), QStringLiteral("说明"));
        QVERIFY(!page.saveBar()->isBarVisible());
        page.descriptionField()->setPlainText("新说明");
        QVERIFY(page.saveBar()->isBarVisible());
    }

    void channelSaveFailureKeepsTheEdits() {
        server->setReply("GET", "/channelSon/getSonAssistance/C1", FakeReply::ok(assistance("大厅", "说明")));
        server->setReply("POST", "/channelSon/saveSonAssistance", FakeReply::fail(500, "无权限"));
        ChannelBasicSettingsPage page(*api, toaster, "大厅", "C1");
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.descriptionField()->toPlainText(), QStringLiteral("说明"));
        page.descriptionField()->setPlainText("新说明");
        page.save();
        QTRY_VERIFY(!page.isSaving());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"保存失败: 无权限"});
        QVERIFY(page.saveBar()->isBarVisible());
        QCOMPARE(page.storedDescription(), QStringLiteral("说明"));
    }
};

KIVO_TEST(TestGroupChannelBasicPages)
#include "test_group_channel_basic_pages.moc"

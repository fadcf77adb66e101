#include "generous_waits.h"
#include "server_manage_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/server_manage/database/create_database_dialog.h"
#include "cloud_server/server_manage/database/database_details_dialog.h"
#include "cloud_server/server_manage/database/server_database_page.h"
#include "cloud_server/server_manage/game_settings/dynamic_config_field.h"
#include "cloud_server/server_manage/game_settings/server_game_settings_page.h"
#include "cloud_server/server_manage/launch_settings/launch_args_card.h"
#include "cloud_server/server_manage/launch_settings/server_launch_settings_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStackedWidget>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QJsonObject galleryVariable(const QString &name, const QString &env, const QString &value, const QString &rules,
                            bool editable, const QString &description) {
    return {{"name", name},          {"description", description}, {"env_variable", env}, {"default_value", value},
            {"server_value", value}, {"is_editable", editable},    {"rules", rules}};
}

QJsonObject gallerySetting(const QString &id, const QString &title, const QString &desc, const QString &component,
                           const QJsonValue &value, const QJsonValue &rules = QJsonValue(),
                           const QJsonValue &options = QJsonValue()) {
    return {{"id", id},       {"title", title},    {"desc", desc}, {"component", component}, {"defaultValue", value},
            {"rules", rules}, {"options", options}};
}

QJsonArray galleryOptions(const QList<QPair<QString, QString>> &list) {
    QJsonArray out;
    for (const auto &[key, label] : list)
        out.append(QJsonObject{{"key", key}, {"value", label}});
    return out;
}

QJsonObject galleryDatabase(const QString &id, const QString &name, const QString &remote, const QString &password) {
    return {
        {"id", id},
        {"host", QJsonObject{{"address", "127.0.0.1"}, {"port", 3306}}},
        {"name", name},
        {"username", "u1001_" + id},
        {"connections_from", remote},
        {"relationships", QJsonObject{{"password", QJsonObject{{"attributes", QJsonObject{{"password", password}}}}}}}};
}

} // namespace

// The launch settings, game settings and databases of a server in the dark and light themes, under tests/gallery/.
class TestLaunchGallery : public QObject, ServerManageFixture {
    Q_OBJECT

    CloudServerPtr record;

    void shell(const QString &key, QWidget *child) {
        auto *page = new ServerManagePage(services(), record->id);
        RouteState state;
        state.path = "/cloud-server/manage/" + record->id + "/" + key;
        page->setRouteState(state);
        page->outlet()->addWidget(child);
        page->outlet()->setCurrentWidget(child);
        show(page);
    }

    void waitForDialogs() {
        for (auto *dialog : window->overlayHost()->findChildren<OverlayDialog *>()) {
            QPointer<QVariantAnimation> fade = dialog->findChild<QVariantAnimation *>();
            QTRY_VERIFY_WITH_TIMEOUT(!fade || fade->state() == QAbstractAnimation::Stopped, kWaitBoundMs);
        }
    }

    template <typename Build> void shoot(const QString &name, int width, Build build) {
        const QString folder = buildPath("gallery");
        QVERIFY(QDir().mkpath(folder));
        window->resize(width, 860);
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            build();
            waitForDialogs();
            QCoreApplication::processEvents();
            const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
            QVERIFY(window->grab().save(QDir(folder).filePath(file)));
            for (auto *dialog : window->overlayHost()->findChildren<OverlayDialog *>())
                dialog->close();
            QTRY_VERIFY_WITH_TIMEOUT(window->overlayHost()->findChildren<OverlayDialog *>().isEmpty(), kWaitBoundMs);
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        const QJsonObject images{{"Java 17", "kivo/runtime-jre17:latest"}, {"Java 21", "kivo/runtime-jre21:latest"}};
        record = CloudServer::fromJson(
            {{"id", "s1"},
             {"name", "我的生存服"},
             {"state", "normal"},
             {"autoRenew", 1},
             {"databaseLimit", 3},
             {"startup", "java -Xms128M -Xmx{{SERVER_MEMORY}}M {{JVM_ARGS}} -jar {{SERVER_JARFILE}} nogui"},
             {"image", "registry.kivo.test/kivo/runtime-jre17:latest"},
             {"egg", QJsonObject{{"id", 2},
                                 {"name", "原版"},
                                 {"dockerImages", QString::fromUtf8(QJsonDocument(images).toJson())}}}});
        provider->setServers({record});
        server->setReply(
            "GET", "/servers/getStartup/s1",
            FakeReply::ok(QJsonArray{galleryVariable("游戏版本", "GAME_VERSION", "1.21.1",
                                                     "required|string|in: 1.20.4, 1.21.1 ,latest|max:20", true,
                                                     "服务端的游戏版本"),
                                     galleryVariable("服务端文件", "SERVER_JARFILE", "server.jar",
                                                     "required|string|max:64", true, "启动时运行的jar文件"),
                                     galleryVariable("最大玩家数", "MAX_PLAYERS", "10",
                                                     "required|integer|between:1,100", true, "同时在线的玩家上限"),
                                     galleryVariable("内存上限", "SERVER_MEMORY", "8192", "required|integer", false,
                                                     "由套餐决定，单位MB")}));
        server->setReply(
            "GET", "/cloudServerSetting/getGameConfig/s1",
            FakeReply::ok(QJsonArray{
                QJsonObject{
                    {"groupId", "basic"},
                    {"groupName", "基础设置"},
                    {"settings",
                     QJsonArray{
                         gallerySetting("motd", "服务器介绍", "玩家在服务器列表中看到的介绍", "input",
                                        "欢迎来到方块世界", QJsonObject{{"required", true}}),
                         gallerySetting("max-players", "最大玩家数", "同时在线的玩家上限", "input", "20",
                                        QJsonObject{{"integer", true}, {"min_value", 1}, {"max_value", 200}}),
                         gallerySetting("pvp", "玩家对战", "允许玩家之间互相攻击", "switch", "TRUE"),
                         gallerySetting("mode", "默认模式", "", "select", "survival", QJsonValue(),
                                        galleryOptions({{"survival", "生存"}, {"creative", "创造"}})),
                         gallerySetting(
                             "features", "启用玩法", "至少选择一项", "select_box", "pets",
                             QJsonObject{{"required", true}},
                             galleryOptions({{"market", "夜市"}, {"weather", "天气循环"}, {"pets", "宠物系统"}}))}}},
                QJsonObject{{"groupId", "world"},
                            {"groupName", "世界设置"},
                            {"settings", QJsonArray{gallerySetting("view-distance", "视距", "玩家能看到的区块距离",
                                                                   "input", "10", QJsonObject{{"integer", true}})}}}}));
        server->setReply("GET", "/servers/databases/getDatabases/s1",
                         FakeReply::ok(QJsonArray{galleryDatabase("db1", "s1001_world", "%", "Kv8tq2LmXw3Z"),
                                                  galleryDatabase("db2", "s1001_shop", "127.0.0.1", "a&b#c?d%e")}));
    }
    void cleanup() {
        record.reset();
        stopFixture();
    }

    void launchSettings_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1400;
        QTest::newRow("narrow") << 1100;
    }
    void launchSettings() {
        QFETCH(int, width);
        shoot(width > ServerLaunchSettingsPage::kWideAbove ? "launch_settings_wide" : "launch_settings_narrow", width,
              [this] {
                  auto *page = new ServerLaunchSettingsPage(services(), "s1");
                  shell("launch-settings", page);
                  QTRY_VERIFY_WITH_TIMEOUT(!page->argsCard()->isLoading(), kWaitBoundMs);
              });
    }

    void gameSettingsSearch() {
        shoot("game_settings_search", 1280, [this] {
            auto *page = new ServerGameSettingsPage(services(), "s1");
            shell("game-settings", page);
            QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerGameSettingsPage::View::form, kWaitBoundMs);
            page->field(0, "max-players")->textField()->setText("500");
            page->toggleSearch();
            page->searchField()->setText("玩家");
        });
    }

    void databases() {
        shoot("databases_list", 1280, [this] {
            auto *page = new ServerDatabasePage(services(), "s1");
            shell("database", page);
            QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerDatabasePage::View::list, kWaitBoundMs);
        });
    }

    void databasesLimitZero() {
        record->databaseLimit = 0;
        server->setReply("GET", "/servers/databases/getDatabases/s1", FakeReply::ok(QJsonArray{}));
        shoot("databases_limit_zero", 1280, [this] {
            auto *page = new ServerDatabasePage(services(), "s1");
            shell("database", page);
            QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerDatabasePage::View::empty, kWaitBoundMs);
        });
    }

    void databaseDialogs_data() {
        QTest::addColumn<bool>("details");
        QTest::newRow("creation") << false;
        QTest::newRow("details") << true;
    }
    void databaseDialogs() {
        QFETCH(bool, details);
        shoot(details ? "database_details_dialog" : "database_create_dialog", 1280, [this, details] {
            auto *page = new ServerDatabasePage(services(), "s1");
            shell("database", page);
            QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerDatabasePage::View::list, kWaitBoundMs);
            if (details) {
                page->openDetails(page->databases().last());
                return;
            }
            page->openCreateDialog();
            QTRY_VERIFY_WITH_TIMEOUT(window->overlayHost()->findChild<CreateDatabaseDialog *>(), kWaitBoundMs);
            auto *dialog = window->overlayHost()->findChild<CreateDatabaseDialog *>();
            dialog->remoteField()->clear();
            dialog->submit();
        });
    }
};

KIVO_TEST(TestLaunchGallery)
#include "test_launch_gallery.moc"

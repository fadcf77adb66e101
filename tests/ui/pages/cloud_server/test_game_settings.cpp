#include "generous_waits.h"
#include "server_manage_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/game_settings/config_input_rules.h"
#include "cloud_server/server_manage/game_settings/dynamic_config_field.h"
#include "cloud_server/server_manage/game_settings/highlight_text.h"
#include "cloud_server/server_manage/game_settings/server_game_settings_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/icon_button.h"
#include "controls/toggle_switch.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVariantAnimation>
#include <functional>
#include <optional>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

using Marks = QList<HighlightText::Mark>;

QJsonObject setting(const QString &id, const QString &title, const QString &component, const QJsonValue &value,
                    const QJsonValue &rules = QJsonValue(), const QJsonValue &options = QJsonValue(),
                    const QString &desc = QString()) {
    QJsonObject json{{"id", id},       {"title", title},    {"desc", desc}, {"component", component},
                     {"rules", rules}, {"options", options}};
    if (!value.isUndefined())
        json.insert("defaultValue", value);
    return json;
}

QJsonArray choices(const QStringList &keys) {
    QJsonArray list;
    for (const QString &key : keys)
        list.append(QJsonObject{{"key", key}, {"value", key.toUpper()}});
    return list;
}

QJsonObject group(const QString &id, const QString &name, const QJsonArray &settings) {
    return {{"groupId", id}, {"groupName", name}, {"settings", settings}};
}

// Three tabs with every kind of field; the last tab is long so a jump has to scroll.
QJsonArray form() {
    QJsonArray longTab;
    for (int i = 0; i < 14; ++i)
        longTab.append(setting(QString("filler%1").arg(i), QString("填充项%1").arg(i), "input", "x"));
    longTab.append(setting("deep", "Spawn Protection", "input", "16", QJsonObject{{"integer", true}}, QJsonValue(),
                           "Radius around the SPAWN point"));
    return {group("basic", "基础",
                  {setting("motd", "服务器介绍", "input", "", QJsonObject{{"required", true}}),
                   setting("players", "最大玩家数", "input", "20",
                           QJsonObject{{"integer", true}, {"min_value", 1}, {"max_value", 100}}),
                   setting("pvp", "玩家对战", "switch", "TRUE"), setting("hardcore", "极限模式", "switch", false),
                   setting("note", "说明", "notice", QJsonValue::Undefined)}),
            group("world", "世界",
                  {setting("mode", "默认模式", "select", "unknown", QJsonValue(), choices({"survival", "creative"})),
                   setting("empty", "空选择", "select", "keep", QJsonValue(), QJsonArray{}),
                   setting("features", "玩法", "select_box", "a,b", QJsonObject{{"required", true}},
                           choices({"a", "b", "c"})),
                   setting("players", "同名设置", "input", "7")}),
            group("more", "更多", longTab)};
}

// Reads a value of the widget as it shows, before any later turn of the event loop.
class SaveStateAsShown : public QObject {
public:
    SaveStateAsShown(QWidget *widget, std::function<bool()> read) : m_read(std::move(read)) {
        widget->installEventFilter(this);
    }
    std::optional<bool> value;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show && !value)
            value = m_read();
        return false;
    }

private:
    std::function<bool()> m_read;
};

} // namespace

// The generated game settings form: rules, the values it keeps and sends, and the search that jumps between tabs.
class TestGameSettings : public QObject, ServerManageFixture {
    Q_OBJECT

    ServerGameSettingsPage *showPage(const QJsonArray &groups = form()) {
        server->setReply("GET", "/cloudServerSetting/getGameConfig/s1", FakeReply::ok(groups));
        auto *page = new ServerGameSettingsPage(services(), "s1");
        show(page);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->view() != ServerGameSettingsPage::View::loading, kWaitBoundMs); }();
        return page;
    }

    static QJsonObject sentSetting(const QJsonArray &groups, int group, const QString &id) {
        for (const QJsonValue &s : groups[group]["settings"].toArray())
            if (s["id"].toString() == id)
                return s.toObject();
        return {};
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        server->setReply("POST", "/cloudServerSetting/saveGameConfig", FakeReply::ok());
    }
    void cleanup() { stopFixture(); }

    void inputRules_data() {
        QTest::addColumn<QJsonObject>("rules");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: valid
        const QJsonObject bounded{{"integer", true}, {"min_value", 1}, {"max_value", 100}};
        QTest::newRow("below the least") << bounded << "0"
                                         << "最小值为1";
        QTest::newRow("above the most") << bounded << "101"
                                        << "最大值为100";
        QTest::newRow("not a number") << bounded << "1a"
                                      << "请输入有效的整数";
        QTest::newRow("empty, not required") << bounded << ""
                                             << "";
        QTest::newRow("within") << bounded << "100"
                                << "";
        QTest::newRow("past 64 bits") << QJsonObject{{"integer", true}} << "9223372036854775808"
                                      << "请输入有效的整数";
        QTest::newRow("least 64-bit") << QJsonObject{{"integer", true}} << "-9223372036854775808"
                                      << "";
        QTest::newRow("min above max: min wins")
            << QJsonObject{{"integer", true}, {"min_value", 10}, {"max_value", 5}} << "7"
            << "最小值为10";
        QTest::newRow("integer and regex fail: last wins")
            << QJsonObject{{"integer", true}, {"regex", "^[0-9]+$"}} << "abc"
            << "格式不正确";
        QTest::newRow("required and empty") << QJsonObject{{"required", true}} << ""
                                            << "地址不能为空";
        QTest::newRow("url found inside") << QJsonObject{{"url", "https?://"}} << "见 https://a.example"
                                          << "";
        QTest::newRow("url missing") << QJsonObject{{"url", "^https?://"}} << "ftp://a.example"
                                     << "请输入有效的URL";
        QTest::newRow("regex that does not compile") << QJsonObject{{"regex", "([a-"}} << "abc"
                                                     << "格式不正确";
        QTest::newRow("url that does not compile") << QJsonObject{{"url", "(*"}} << "https://a.example"
                                                   << "格式不正确";
    }
    void inputRules() {
        QFETCH(QJsonObject, rules);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const ConfigInputRules check(GameConfigRules::fromJson(rules), "地址");
        QCOMPARE(check.check(text).value_or(QString()), message);
    }

    void highlightMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Marks>("marks");
        QTest::newRow("any case, not overlapping") << "Spawn SPAWN spawnspawn"
                                                   << "spawn" << Marks{{0, 5}, {6, 5}, {12, 5}, {17, 5}};
        QTest::newRow("no query") << "Spawn"
                                  << "" << Marks{};
        // "İ" lower-cases to two characters: the mark after it stays on the original "b".
        QTest::newRow("case mapping changes length") << "aİb İb"
                                                     << "b" << Marks{{2, 1}, {5, 1}};
        QTest::newRow("mark on the changed character") << "xİy"
                                                       << "i" << Marks{{1, 1}};
    }
    void highlightMarks() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(Marks, marks);
        QCOMPARE(HighlightText::marks(text, query), marks);
        HighlightText label(text, query, false);
        QVERIFY(!label.text().isEmpty() || text.isEmpty());
    }

    void requiredEmptyInputBlocksSavingFromTheStart() {
        auto *page = showPage();
        DynamicConfigField *motd = page->field(0, "motd");
        QTRY_COMPARE_WITH_TIMEOUT(motd->errorText(), QString("服务器介绍不能为空"), kWaitBoundMs);
        QVERIFY(!page->isFormValid());
        QVERIFY(!page->saveButton()->isActive());
        QVERIFY(motd->textField()->hasErrorState());
        QTest::keyClicks(motd->textField(), "hello");
        QCOMPARE(motd->errorText(), QString());
        QVERIFY(page->isFormValid());
        QVERIFY(page->saveButton()->isActive());
    }

    // The loaded form comes on screen refusing to save what breaks a rule: a required text left empty, or no chip
    // chosen where one must be, whether or not a check has run since.
    void requiredEmptyBlocksSavingAsTheFormShows_data() {
        QTest::addColumn<QJsonArray>("groups");
        QTest::newRow("text") << QJsonArray{
            group("basic", "基础", {setting("motd", "服务器介绍", "input", "", QJsonObject{{"required", true}})})};
        QTest::newRow("chips") << QJsonArray{group(
            "basic", "基础",
            {setting("features", "玩法", "select_box", "", QJsonObject{{"required", true}}, choices({"a", "b"}))})};
    }
    void requiredEmptyBlocksSavingAsTheFormShows() {
        QFETCH(QJsonArray, groups);
        server->setReply("GET", "/cloudServerSetting/getGameConfig/s1", FakeReply::ok(groups));
        auto *page = new ServerGameSettingsPage(services(), "s1");
        SaveStateAsShown save(page->saveButton(), [page] { return page->saveButton()->isActive(); });
        show(page);
        QTRY_VERIFY_WITH_TIMEOUT(save.value.has_value(), kWaitBoundMs);
        QVERIFY(!*save.value);
        QVERIFY(!page->isFormValid());
        QVERIFY(!page->saveButton()->isActive());
    }

    void invalidTextKeepsTheLastValidValue() {
        auto *page = showPage();
        QTest::keyClicks(page->field(0, "motd")->textField(), "hi");
        AppTextField *players = page->field(0, "players")->textField();
        players->setText("42");
        QCOMPARE(page->formValue(0, "players").toString(), QString("42"));
        players->setText("420");
        QCOMPARE(page->field(0, "players")->errorText(), QString("最大值为100"));
        QCOMPARE(page->formValue(0, "players").toString(), QString("42"));
        QVERIFY(!page->saveButton()->isActive());
        // A setting of the same id in another tab keeps its own value.
        QCOMPARE(page->formValue(1, "players").toString(), QString("7"));
        players->setText("43");
        QVERIFY(page->saveButton()->isActive());
    }

    void selectsAndChips() {
        auto *page = showPage();
        DynamicConfigField *mode = page->field(1, "mode");
        QCOMPARE(mode->dropdown()->currentText(), QString("SURVIVAL"));
        QTRY_COMPARE_WITH_TIMEOUT(page->formValue(1, "mode").toString(), QString("survival"), kWaitBoundMs);
        QCOMPARE(page->formValue(1, "empty").toString(), QString("keep"));
        QCOMPARE(page->field(1, "empty")->dropdown()->count(), 0);

        DynamicConfigField *features = page->field(1, "features");
        QVERIFY(features->isChipSelected("a") && features->isChipSelected("b"));
        features->toggleChip("a");
        QCOMPARE(page->formValue(1, "features").toString(), QString("b"));
        features->toggleChip("c");
        QCOMPARE(page->formValue(1, "features").toString(), QString("b,c"));
        features->toggleChip("b");
        features->toggleChip("c");
        QCOMPARE(page->formValue(1, "features").toString(), QString());
        QVERIFY(!page->isFormValid());
    }

    void saveSendsEveryGroupWithItsValues() {
        auto *page = showPage();
        QCOMPARE(page->field(0, "pvp")->switchText()->text(), QString("开启"));
        QCOMPARE(page->field(0, "hardcore")->switchText()->text(), QString("关闭"));
        QTest::keyClicks(page->field(0, "motd")->textField(), "hello");
        QTest::mouseClick(page->field(0, "hardcore")->toggle(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page->formValue(1, "mode").toString(), QString("survival"), kWaitBoundMs);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(page->isSaving());
        QTRY_COMPARE_WITH_TIMEOUT(toasts->texts(ToastType::success), QStringList{"保存成功，重启服务器后配置生效"},
                                  kWaitBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSaving(), kWaitBoundMs);
        const QJsonObject body = server->lastRequest("/cloudServerSetting/saveGameConfig")->json().toObject();
        QCOMPARE(body["serverId"].toString(), QString("s1"));
        const QJsonArray groups = body["formConfig"].toArray();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[2]["settings"].toArray().size(), 15);
        QCOMPARE(groups[1]["groupName"].toString(), QString("世界"));
        for (const QJsonValue &g : groups)
            for (const QJsonValue &s : g["settings"].toArray())
                QVERIFY(!s.toObject().contains("rules"));
        QCOMPARE(sentSetting(groups, 0, "motd")["defaultValue"].toString(), QString("hello"));
        QCOMPARE(sentSetting(groups, 0, "hardcore")["defaultValue"].toString(), QString("true"));
        QCOMPARE(sentSetting(groups, 0, "pvp")["defaultValue"].toString(), QString("TRUE"));
        QCOMPARE(sentSetting(groups, 0, "note")["defaultValue"].toString(), QString());
        QVERIFY(sentSetting(groups, 0, "note")["options"].isNull());
        QCOMPARE(sentSetting(groups, 1, "mode")["defaultValue"].toString(), QString("survival"));
        QCOMPARE(sentSetting(groups, 1, "mode")["options"].toArray().size(), 2);
        QCOMPARE(sentSetting(groups, 1, "players")["defaultValue"].toString(), QString("7"));
        QCOMPARE(sentSetting(groups, 0, "players")["defaultValue"].toString(), QString("20"));
    }

    void searchFindsAcrossTabsAndJumps() {
        auto *page = showPage();
        QTest::mouseClick(page->searchToggle(), Qt::LeftButton);
        QVERIFY(page->isSearchVisible());
        QTRY_VERIFY_WITH_TIMEOUT(page->searchField()->hasFocus() || !window->isActiveWindow(), kWaitBoundMs);
        page->searchField()->setText("   ");
        QVERIFY(page->searchResults().isEmpty());
        QVERIFY(!page->notFoundText()->isVisible());
        page->searchField()->setText("spawn");
        QCOMPARE(page->searchResults().size(), 1);
        QCOMPARE(page->searchResults().first().group.groupName, QString("更多"));
        QVERIFY(page->resultList()->isVisible());
        page->searchField()->setText("模式");
        QCOMPARE(page->searchResults().size(), 2); // one in each of two tabs
        page->searchField()->setText("无此项");
        QVERIFY(page->notFoundText()->isVisible());
        QCOMPARE(page->notFoundText()->text(), QString("未找到包含\"无此项\"的表单项"));

        page->searchField()->setText("SPAWN");
        QWidget *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (row = page->resultList()->findChild<QWidget *>("searchResultRow")) && row->isVisible(), kWaitBoundMs);
        // A tap lands on the marked title, not on the row itself.
        auto *title = row->findChild<HighlightText *>();
        QVERIFY(title);
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(2, title->height() / 2));
        QCOMPARE(page->tabBar()->currentIndex(), 2);
        QVERIFY(page->isSearchVisible());
        QCOMPARE(page->searchField()->text(), QString());
        QVERIFY(page->searchResults().isEmpty());
        QScrollArea *scroll = page->tabScroll(2);
        DynamicConfigField *deep = page->field(2, "deep");
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->value() > 0, kWaitBoundMs);
        // The scroll's animation removes itself when it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!scroll->findChild<QVariantAnimation *>(), kWaitBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(scroll->viewport()->rect().contains(deep->mapTo(scroll->viewport(), QPoint(0, 0))),
                                 kWaitBoundMs);

        page->searchField()->setText("spawn");
        QTest::mouseClick(page->searchToggle(), Qt::LeftButton);
        QVERIFY(!page->isSearchVisible());
        QCOMPARE(page->searchField()->text(), QString());
        QVERIFY(page->searchResults().isEmpty());
    }

    void loadStates_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty configuration") << "empty";
        QTest::newRow("failure") << "failure";
    }
    void loadStates() {
        QFETCH(QString, kind);
        if (kind == "empty") {
            auto *page = showPage(QJsonArray{});
            QCOMPARE(page->view(), ServerGameSettingsPage::View::empty);
            QVERIFY(page->emptyText()->isVisible());
            QCOMPARE(page->emptyText()->text(), QString("没有可用的游戏配置"));
            return;
        }
        server->setReply("GET", "/cloudServerSetting/getGameConfig/s1", FakeReply::fail(500, "服务器不存在"));
        auto *page = new ServerGameSettingsPage(services(), "s1");
        show(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerGameSettingsPage::View::error, kWaitBoundMs);
        QVERIFY(page->errorText()->text().startsWith("加载失败：获取游戏配置失败: "));
        server->setReply("GET", "/cloudServerSetting/getGameConfig/s1", FakeReply::ok(form()));
        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(page->view(), ServerGameSettingsPage::View::form, kWaitBoundMs);
        QCOMPARE(page->tabBar()->count(), 3);
        // The bar, laid out while it was empty, shows its tabs.
        QTRY_VERIFY_WITH_TIMEOUT(page->tabBar()->height() >= 40, kWaitBoundMs);
    }
};

KIVO_TEST(TestGameSettings)
#include "test_game_settings.moc"

#include "cloud_order_quotes.h"
#include "dev_context.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

using kivo::dev::DevContext;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {

QJsonArray options(std::initializer_list<std::pair<const char *, const char *>> list) {
    QJsonArray array;
    for (const auto &[key, value] : list)
        array.append(QJsonObject{{"key", key}, {"value", QString::fromUtf8(value)}});
    return array;
}

QJsonObject setting(const char *id, const char *title, const char *desc, const char *component, const QJsonValue &value,
                    const QJsonValue &rules = QJsonValue(), const QJsonValue &choices = QJsonValue()) {
    return {{"id", id},
            {"desc", QString::fromUtf8(desc)},
            {"rules", rules},
            {"title", QString::fromUtf8(title)},
            {"component", component},
            {"defaultValue", value},
            {"options", choices}};
}

QJsonObject noValue(QJsonObject setting) {
    setting.remove("defaultValue");
    return setting;
}

// The game-settings form of a new server: every input kind and every rule the form knows, values of several JSON
// types, and one setting of a kind the form draws no input for.
QJsonArray defaultForm() {
    const QJsonArray basic{
        setting("motd", "服务器介绍", "玩家在服务器列表中看到的介绍", "input", QStringLiteral("欢迎来到柯沃方块世界"),
                QJsonObject{{"required", true}, {"regex", "^[^<>]{1,60}$"}}),
        setting("max-players", "最大玩家数", "同时在线的玩家上限", "input", 20,
                QJsonObject{{"required", true}, {"integer", true}, {"min_value", 1}, {"max_value", 200}}),
        setting("online-mode", "正版验证", "开启后只有验证过的账号可以加入", "switch", false),
        setting("pvp", "玩家对战", "", "switch", QStringLiteral("TRUE")),
        setting("welcome", "入服欢迎语", "玩家进入时看到的第一句话", "input", QString(),
                QJsonObject{{"required", true}}),
    };
    const QJsonArray world{
        setting("difficulty", "游戏难度", "", "select", QStringLiteral("normal"), QJsonValue(),
                options({{"peaceful", "和平"}, {"easy", "简单"}, {"normal", "普通"}, {"hard", "困难"}})),
        setting("gamemode", "默认模式", "新玩家加入时的游戏模式", "select", QStringLiteral("survival"), QJsonValue(),
                options({{"survival", "生存"}, {"creative", "创造"}, {"adventure", "冒险"}})),
        // Stored by an older version of the form: no longer among the choices.
        setting("level-type", "地形类型", "生成新世界时使用", "select", QStringLiteral("legacy_flat"), QJsonValue(),
                options({{"default", "默认"}, {"flat", "超平坦"}, {"amplified", "放大化"}})),
        setting("level-seed", "世界种子", "留空则随机生成", "input", QString(), QJsonObject{{"integer", true}}),
        setting("view-distance", "视距", "以区块计", "input", QStringLiteral("10"),
                QJsonObject{{"integer", true}, {"min_value", 3}, {"max_value", 32}}),
    };
    const QJsonArray advanced{
        setting("features", "启用玩法", "至少选择一项", "select_box", QStringLiteral("weather_cycle,pets"),
                QJsonObject{{"required", true}},
                options({{"night_market", "夜市"},
                         {"weather_cycle", "天气循环"},
                         {"pets", "宠物系统"},
                         {"fast_travel", "快速旅行"}})),
        setting("resource-pack", "资源包地址", "客户端加入时下载的资源包", "input", QString(),
                QJsonObject{{"url", "^https?://[^\\s/]+"}}),
        setting("rewards", "签到奖励", "至少选择一种，未选择时无法保存", "select_box", QString(),
                QJsonObject{{"required", true}}, options({{"coins", "金币"}, {"gems", "宝石"}, {"pets", "宠物蛋"}})),
        noValue(setting("restart-note", "生效方式", "以上设置保存后需重启服务器生效", "notice", QString())),
    };
    return {QJsonObject{{"groupId", "basic"}, {"groupName", QStringLiteral("基础设置")}, {"settings", basic}},
            QJsonObject{{"groupId", "world"}, {"groupName", QStringLiteral("世界设置")}, {"settings", world}},
            QJsonObject{{"groupId", "advanced"}, {"groupName", QStringLiteral("高级设置")}, {"settings", advanced}}};
}

// The message of the first rule a value breaks, worded as the form words it; empty when it breaks none.
QString ruleError(const QJsonObject &setting, const QString &value) {
    const QJsonObject rules = setting.value("rules").toObject();
    const QString title = setting.value("title").toString();
    if (rules.value("required").toBool() && value.isEmpty())
        return title + QStringLiteral("不能为空");
    if (value.isEmpty())
        return {};
    if (rules.value("integer").toBool()) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            return title + QStringLiteral("：请输入有效的整数");
        if (rules.contains("max_value") && number > rules.value("max_value").toInteger())
            return title + QStringLiteral("：最大值为%1").arg(rules.value("max_value").toInteger());
        if (rules.contains("min_value") && number < rules.value("min_value").toInteger())
            return title + QStringLiteral("：最小值为%1").arg(rules.value("min_value").toInteger());
    }
    if (rules.contains("url") && !QRegularExpression(rules.value("url").toString()).match(value).hasMatch())
        return title + QStringLiteral("：请输入有效的URL");
    if (rules.contains("regex") && !QRegularExpression(rules.value("regex").toString()).match(value).hasMatch())
        return title + QStringLiteral("：格式不正确");
    return {};
}

// The form with the saved values in place of the defaults.
QJsonArray formWith(const QHash<QString, QJsonValue> &saved) {
    QJsonArray groups = defaultForm();
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QJsonObject object = group->toObject();
        QJsonArray settings = object.value("settings").toArray();
        for (auto item = settings.begin(); item != settings.end(); ++item) {
            QJsonObject setting = item->toObject();
            const QString id = setting.value("id").toString();
            if (saved.contains(id))
                setting.insert("defaultValue", saved.value(id));
            *item = setting;
        }
        object.insert("settings", settings);
        *group = object;
    }
    return groups;
}

QJsonObject command(const char *text, const char *introduce) {
    return {{"command", QString::fromUtf8(text)}, {"introduce", QString::fromUtf8(introduce)}};
}

QJsonArray commandTree() {
    const auto group = [](const char *name, const QJsonArray &commands) {
        return QJsonObject{{"name", QString::fromUtf8(name)}, {"cloudServerCommands", commands}};
    };
    return {group("常用指令", {command("list", "列出在线玩家"), command("say 大家好", "向所有玩家广播一条消息"),
                               command("save-all", "立即保存世界")}),
            group("玩家管理", {command("whitelist add 玩家名", "把玩家加入白名单"),
                               command("kick 玩家名", "把玩家请出服务器"), command("op 玩家名", "授予管理员权限")}),
            group("世界", {command("time set day", "把时间调到白天"), command("weather clear", "让天气转晴")}),
            group("插件（暂无）", {})};
}

// The wild game's server answers a tree whose group lacks its commands: the panel reports the load as failed.
const QString kMalformedTreeServer = QStringLiteral("cs-1003");

bool mayUse(const DevContext &context, const QString &userId, const QString &serverId) {
    return !serverId.isEmpty() && (!context.ownsServer || context.ownsServer(userId, serverId));
}

} // namespace

// A rented server's game-settings form, saved per server and read back, and its console shortcut commands.
KIVO_DEV_ROUTES(cloud_settings) {
    auto &ctx = context;
    auto saved = std::make_shared<QHash<QString, QHash<QString, QJsonValue>>>(); // server id -> setting id -> value
    const QString configPrefix = QStringLiteral("/cloudServerSetting/getGameConfig/");
    const QString commandPrefix = QStringLiteral("/cloudServerCommandGroup/getCommandTree/");

    context.server.setHandler(
        "GET", configPrefix + QLatin1Char('*'),
        context.signedIn([&ctx, saved, configPrefix](const RecordedRequest &request, const QString &id) {
            const QString serverId = request.path.mid(configPrefix.size());
            if (!mayUse(ctx, id, serverId))
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            return FakeReply::ok(formWith(saved->value(serverId)));
        }));

    // Takes the values of the settings it knows, checked against their rules, which the client leaves out.
    context.server.setHandler("POST", "/cloudServerSetting/saveGameConfig",
                              context.signedIn([&ctx, saved](const RecordedRequest &request, const QString &id) {
                                  const QJsonObject body = request.json().toObject();
                                  const QString serverId = body.value("serverId").toString();
                                  if (!mayUse(ctx, id, serverId))
                                      return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                                  if (!body.value("formConfig").isArray())
                                      return FakeReply::fail(500, QStringLiteral("表单格式不正确"));
                                  QHash<QString, QJsonObject> known;
                                  for (const QJsonValue &group : defaultForm())
                                      for (const QJsonValue &setting : group["settings"].toArray())
                                          known.insert(setting["id"].toString(), setting.toObject());
                                  QHash<QString, QJsonValue> values = saved->value(serverId);
                                  for (const QJsonValue &group : body.value("formConfig").toArray()) {
                                      for (const QJsonValue &item : group["settings"].toArray()) {
                                          const QString settingId = item["id"].toString();
                                          if (!known.contains(settingId) || !item.toObject().contains("defaultValue"))
                                              continue;
                                          const QJsonValue value = item["defaultValue"];
                                          // A value sent back as it is stored is kept without a check: the
                                          // form returns every setting, also those the member left alone.
                                          const QJsonValue stored =
                                              values.value(settingId, known.value(settingId)["defaultValue"]);
                                          if (formText(QJsonObject{{"value", value}}, "value") ==
                                              formText(QJsonObject{{"value", stored}}, "value"))
                                              continue;
                                          const QJsonObject single{{"value", value}};
                                          const QString error =
                                              ruleError(known.value(settingId), formText(single, "value"));
                                          if (!error.isEmpty())
                                              return FakeReply::fail(500, error);
                                          values.insert(settingId, value);
                                      }
                                  }
                                  saved->insert(serverId, values);
                                  return FakeReply::ok();
                              }));

    context.server.setHandler(
        "GET", commandPrefix + QLatin1Char('*'),
        context.signedIn([&ctx, commandPrefix](const RecordedRequest &request, const QString &id) {
            if (!mayUse(ctx, id, request.path.mid(commandPrefix.size())))
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            if (request.path.mid(commandPrefix.size()) == kMalformedTreeServer)
                return FakeReply::ok(QJsonArray{QJsonObject{{"name", QStringLiteral("缺少指令列表")}}});
            return FakeReply::ok(commandTree());
        }));
}

} // namespace kivo::dev::cloud

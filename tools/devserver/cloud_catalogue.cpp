#include "cloud_catalogue.h"
#include "cloud_demo_ids.h"
#include "dev_clock.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace kivo::dev::cloud {

namespace {

template <typename T, typename Key, typename Field> const T *findIn(const QList<T> &list, const Key &key, Field field) {
    for (const T &item : list)
        if (item.*field == key)
            return &item;
    return nullptr;
}

QJsonValue optionalInt(const std::optional<int> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// Fixed times, so a listing reads the same on every start.
QString demoTime(int daysAgo) {
    return QDateTime(QDate(2026, 11, 30), QTime(10, 30), Qt::UTC)
        .addDays(-daysAgo)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct Tier {
    const char *title;
    int cpu;
    int memory;
    int disk;
    int port;
    std::optional<int> db;
    std::optional<int> backups;
    const char *proposal;
    double monthly;
};

QList<DemoPackage> makePackages() {
    const Tier tiers[] = {
        {"入门版", 200, 4096, 20480, 1, std::nullopt, std::nullopt, "适合 1-5 人好友联机", 19.9},
        {"标准版", 400, 8192, 51200, 3, 2, 3, "适合 10-20 人的小型社区", 39.9},
        {"旗舰版", 800, 16384, 102400, 6, 5, 10, "适合 50 人以上的大型服务器或重度模组", 89},
    };
    struct NodeOffer {
        int node;
        const char *cpuModel;
        QList<int> nests;
        double factor;
    };
    const NodeOffer offers[] = {
        {11, "锐龙 7950X @ 5.7GHz", {kBlockWorldNest, kTerraNest, kWildNest}, 1.0},
        {12, "至强 6348 @ 3.5GHz", {kBlockWorldNest, kTerraNest, kWildNest}, 0.9},
        {13, "锐龙 9950X @ 5.7GHz", {kBlockWorldNest}, 1.2},
    };
    QList<DemoPackage> list;
    for (const NodeOffer &offer : offers) {
        for (int nest : offer.nests) {
            int sort = 0;
            for (const Tier &tier : tiers) {
                ++sort;
                list.append({QStringLiteral("pkg-%1-%2-%3").arg(offer.node).arg(nest).arg(sort),
                             QString::fromUtf8(tier.title), QString::fromUtf8(offer.cpuModel), tier.cpu, tier.memory,
                             tier.disk, 500, tier.port, tier.db, tier.backups, QString::fromUtf8(tier.proposal),
                             offer.node, nest, sort, std::round(tier.monthly * offer.factor * 10) / 10});
            }
        }
    }
    return list;
}

QList<DemoModPack> makeModPacks() {
    const QStringList names{"星辰科技",   "魔法纪元", "空岛生存", "机械动力工坊",   "农场物语", "深海探险",
                            "龙之谷传说", "像素都市", "蒸汽朋克", "末日求生",       "仙侠修真", "灵兽冒险",
                            "天空之城",   "极地远征", "古墓迷踪", "沙盒建造大全",   "赛博霓虹", "中世纪王国",
                            "矿业大亨",   "植物魔法", "星际殖民", "休闲小游戏合集", "硬核生存"};
    const QStringList versions{"3.2.1", "3.1.0", "2.8.4", "2.6.0"};
    const QStringList cores{"Anvil", "Loom", "Hearth", "Spindle"};
    const QStringList tests{"true", "false", "pending", "true", "TRUE"};
    QList<DemoModPack> list;
    for (int i = 0; i < names.size(); ++i) {
        const int n = i + 1;
        QString introduction = QStringLiteral("%1：精选 %2 个模组，开箱即玩。").arg(names.at(i)).arg(40 + n * 7);
        if (n % 3 == 1)
            introduction += QStringLiteral("\n第二行介绍：附带任务线与新手指引。\n第三行：服务器建议内存 8G 以上。");
        const bool anonymous = n % 7 == 0;
        list.append({modPackId(n), names.at(i), introduction, versions.at(i % versions.size()),
                     cores.at(i % cores.size()), tests.at(i % tests.size()), (n * 37) % 120, (n * 11) % 17,
                     anonymous ? std::nullopt : std::optional<QString>(QStringLiteral("%1").arg(2000 + n * 13)),
                     anonymous ? QString() : QStringLiteral("整合包作者%1").arg(n),
                     n % 2 ? QStringLiteral("kivo/runtime-jre17:latest") : QStringLiteral("kivo/runtime-jre21:latest"),
                     n * 3});
    }
    Q_ASSERT(list.size() == kModPackCount);
    return list;
}

} // namespace

const QList<DemoGame> &games() {
    static const QList<DemoGame> list{
        {kBlockWorldNest, QStringLiteral("blockworld"), QStringLiteral("方块世界")},
        {kTerraNest, QStringLiteral("terra"), QStringLiteral("泰拉探险")},
        {kWildNest, QStringLiteral("wild"), QStringLiteral("荒野求生")},
    };
    return list;
}

const QList<DemoEgg> &eggs() {
    static const QList<DemoEgg> list{
        {kBlockWorldVanillaEgg, kBlockWorldNest, QStringLiteral("柯沃官方"), QStringLiteral("原版服务端"),
         QStringLiteral("<p>纯净原版，<span>一键开服</span>，适合与好友生存建造。</p>"
                        "<p>支持白名单与正版验证，详见 <a href=\"https://example.com/docs\">开服指南</a>。</p>")},
        {kBlockWorldModdedEgg, kBlockWorldNest, QStringLiteral("柯沃官方"), QStringLiteral("模组服务端"),
         QStringLiteral("<p>为模组与整合包准备的服务端，<span>可切换多种运行环境</span>。</p>"
                        "<p>上传模组后重启即可生效。</p>")},
        {kTerraEgg, kTerraNest, QStringLiteral("泰拉工作室"), QStringLiteral("泰拉标准服"),
         QStringLiteral("<p>标准探险服务端，<span>支持 8 人联机</span>。</p>")},
        {kWildEgg, kWildNest, QStringLiteral("荒野团队"), QStringLiteral("荒野专用服"),
         QStringLiteral("<p>专用服务器，<span>昼夜与天气同步</span>，断线可续。</p>")},
    };
    return list;
}

const QList<DemoNode> &nodes() {
    static const QList<DemoNode> list{
        {11, kEastNode, QStringLiteral("华东一区 · 锐龙 7950X"), true, true},
        {12, kSouthNode, QStringLiteral("华南一区 · 至强 6348"), true, true},
        {13, QStringLiteral("13"), QStringLiteral("西南一区 · 锐龙 9950X（新品）"), true, false},
    };
    return list;
}

const QList<DemoPackage> &packages() {
    static const QList<DemoPackage> list = makePackages();
    return list;
}

const QList<DemoCycle> &cycles() {
    static const QList<DemoCycle> list{
        {QStringLiteral("cycle-month"), QStringLiteral("月付"), QStringLiteral("月"), QStringLiteral("1"), 30},
        {QStringLiteral("cycle-quarter"), QStringLiteral("季付"), QStringLiteral("季"), QStringLiteral("0.95"), 90},
        {QStringLiteral("cycle-year"), QStringLiteral("年付"), QStringLiteral("年"), QStringLiteral("0.85"), 365},
        {QStringLiteral("cycle-forever"), QStringLiteral("永久"), QStringLiteral("永久"), QStringLiteral("0.70"), -1},
    };
    return list;
}

const QList<DemoCoupon> &coupons() {
    static const QList<DemoCoupon> list{
        {QStringLiteral("coupon-new"), QStringLiteral("新人立减券"), QStringLiteral("nothing"), QStringLiteral("10.00"),
         QStringLiteral("<p>无门槛使用，每个订单限用一张。</p>"), QString(), 30},
        {QStringLiteral("coupon-100"), QStringLiteral("满100减20"), QStringLiteral("100"), QStringLiteral("20.00"),
         QStringLiteral("<p>订单金额满 <b>100</b> 元可用。</p><p>不与其他优惠同享。</p>"), QString(), 60},
        {QStringLiteral("coupon-300"), QStringLiteral("满300减60"), QStringLiteral("300"), QStringLiteral("60.00"),
         std::nullopt, QString(), 90},
        {QStringLiteral("coupon-renew"), QStringLiteral("续费专享券"), QStringLiteral("nothing"), QStringLiteral("5.5"),
         QStringLiteral("<p>仅限<span>续费订单</span>使用。</p>"), QStringLiteral("renew"), 15},
    };
    return list;
}

const QList<DemoModPack> &modPacks() {
    static const QList<DemoModPack> list = makeModPacks();
    return list;
}

const DemoGame *findGame(int id) { return findIn(games(), id, &DemoGame::id); }
const DemoEgg *findEgg(int id) { return findIn(eggs(), id, &DemoEgg::id); }
const DemoNode *findNode(int id) { return findIn(nodes(), id, &DemoNode::id); }
const DemoPackage *findPackage(const QString &id) { return findIn(packages(), id, &DemoPackage::id); }
const DemoCycle *findCycle(const QString &id) { return findIn(cycles(), id, &DemoCycle::id); }
const DemoCoupon *findCoupon(const QString &id) { return findIn(coupons(), id, &DemoCoupon::id); }
const DemoModPack *findModPack(const QString &id) { return findIn(modPacks(), id, &DemoModPack::id); }

QString pictureUrl(const QString &baseUrl, const QString &name) {
    return baseUrl + QStringLiteral("/cloudPicture/") + name + QStringLiteral(".png");
}

QJsonObject gameJson(const DemoGame &game, const QString &baseUrl) {
    return {{"id", game.id},
            {"name", game.name},
            {"description", game.description},
            {"image", pictureUrl(baseUrl, QStringLiteral("nest-%1").arg(game.id))}};
}

QJsonObject eggJson(const DemoEgg &egg, const QString &baseUrl) {
    return {{"id", egg.id},
            {"author", egg.author},
            {"name", egg.name},
            {"description", egg.description},
            {"background", pictureUrl(baseUrl, QStringLiteral("egg-%1").arg(egg.id))}};
}

QJsonObject nodeJson(const DemoNode &node) { return {{"id", node.id}, {"name", node.name}}; }

QJsonObject packageJson(const DemoPackage &package) {
    return {{"id", package.id},
            {"title", package.title},
            {"cpuModel", package.cpuModel},
            {"cpu", package.cpu},
            {"memory", package.memory},
            {"disk", package.disk},
            {"io", package.io},
            {"port", package.port},
            {"db", optionalInt(package.db)},
            {"backups", optionalInt(package.backups)},
            {"proposal", package.proposal},
            {"nodeId", package.nodeId},
            {"nestId", package.nestId},
            {"sort", package.sort},
            {"state", 1},
            {"createTime", demoTime(120)},
            {"updateTime", demoTime(10)}};
}

QJsonObject cycleJson(const DemoCycle &cycle) {
    return {{"id", cycle.id},
            {"name", cycle.name},
            {"unit", cycle.unit},
            {"discount", cycle.discount},
            {"day", cycle.day},
            {"state", 1},
            {"createTime", demoTime(200)},
            {"updateTime", demoTime(30)},
            {"createUser", "admin"},
            {"updateUser", QJsonValue()},
            {"deletedAt", QJsonValue()}};
}

QJsonObject couponJson(const DemoCoupon &coupon) {
    const QDateTime issued = kivo::dev::serverNow().addDays(-2);
    return {{"id", coupon.id},
            {"validEnd", issued.addDays(coupon.validDays).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"createTime", issued.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"title", coupon.title},
            {"condition", coupon.condition},
            {"discountAmount", coupon.discountAmount},
            {"useRules", coupon.useRules ? QJsonValue(*coupon.useRules) : QJsonValue()}};
}

QJsonObject modPackJson(const DemoModPack &pack, const QString &baseUrl, int like, int step) {
    QJsonObject json{{"id", pack.id},
                     {"integrationName", pack.name},
                     {"introduction", pack.introduction},
                     {"gameVersion", pack.gameVersion},
                     {"core", pack.core},
                     {"isTest", pack.isTest},
                     {"like", like},
                     {"step", step},
                     {"createTime", demoTime(pack.ageDays)},
                     {"headPortrait", pictureUrl(baseUrl, QStringLiteral("author-%1").arg(pack.id))}};
    if (pack.nicknameCode)
        json.insert("nicknameCode", *pack.nicknameCode);
    return json;
}

QJsonObject installedModPackJson(const DemoModPack &pack, const QString &baseUrl, int like, int step) {
    const QString downloads = baseUrl + QStringLiteral("/cloudDownload/");
    return {{"id", pack.id},
            {"integrationName", pack.name},
            {"introduction", pack.introduction},
            {"gameVersion", pack.gameVersion},
            {"core", pack.core},
            {"dockerImage", pack.dockerImage},
            {"clientUrl", downloads + pack.id + QStringLiteral("-client.zip")},
            {"serverUrl", downloads + pack.id + QStringLiteral("-server.zip")},
            {"isTest", pack.isTest},
            {"like", like},
            {"step", step},
            {"nickname", pack.nickname},
            {"nicknameCode", pack.nicknameCode.value_or(QString())},
            {"headPortrait", pictureUrl(baseUrl, QStringLiteral("author-%1").arg(pack.id))}};
}

double cycleMonths(const DemoCycle &cycle) { return cycle.day < 0 ? 36.0 : std::round(cycle.day / 30.0 * 10) / 10; }

double couponDiscount(const DemoCoupon &coupon, const QString &kind, double subtotal) {
    if (!coupon.onlyFor.isEmpty() && coupon.onlyFor != kind)
        return 0;
    if (coupon.condition != QLatin1String("nothing")) {
        bool ok = false;
        const double threshold = coupon.condition.toDouble(&ok);
        if (!ok || subtotal < threshold)
            return 0;
    }
    return coupon.discountAmount.toDouble();
}

double roundedPrice(double price) { return qMax(0.01, std::round(price * 100) / 100); }

double monthlyPrice(const Resources &r) {
    return r.cores * 6 + r.memoryGb * 2.5 + r.diskGb * 0.1 + r.ports * 1 + r.backups * 0.5 + r.databases * 1;
}

} // namespace kivo::dev::cloud

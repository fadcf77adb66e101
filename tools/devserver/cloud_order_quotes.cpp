#include "cloud_order_quotes.h"
#include "dev_clock.h"

#include <QDateTime>
#include <QUrlQuery>
#include <cmath>

namespace kivo::dev::cloud {

namespace {

const QString kUnavailableCoupon = QStringLiteral("优惠券不可用");

double numberOf(const QJsonValue &value, double fallback = 0) {
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : fallback;
}

// A whole number of at least 1, or 0 when the text is anything else.
int countOf(const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 1 ? number : 0;
}

// A term of at most a hundred years: a larger quantity would overflow the day count and the expiry date.
constexpr qint64 kLongestTermDays = 36500;

// A quantity of at least 1 (exactly 1 for a permanent cycle) whose days fit the longest term.
bool termFits(const DemoCycle &cycle, int buyNum) {
    if (buyNum < 1)
        return false;
    if (cycle.day < 0)
        return buyNum == 1;
    return qint64(cycle.day) * buyNum <= kLongestTermDays;
}

QString shortNumber(double value) { return QString::number(value, 'g', 12); }

// Takes the coupon off the subtotal when it is the user's and applies; names a coupon that is not.
QString applyCoupon(Quote &quote, const QJsonObject &form, const QString &userId, const SpentCoupons &spent,
                    const QString &kind, double subtotal) {
    const QString id = formText(form, QStringLiteral("userCouponId"));
    quote.price = roundedPrice(subtotal);
    if (id.isEmpty())
        return {};
    const DemoCoupon *coupon = findCoupon(id);
    if (!coupon || spent.value(userId).contains(id))
        return kUnavailableCoupon;
    const double discount = couponDiscount(*coupon, kind, subtotal);
    if (discount > 0) {
        quote.price = roundedPrice(subtotal - discount);
        quote.couponId = id;
    }
    return {};
}

// The server a renewal or upgrade names, when it is the user's; its record when the servers area has one.
QString checkServer(const DevContext &context, const QString &serverId, const QString &userId,
                    std::optional<QJsonObject> &record) {
    if (serverId.isEmpty() || (context.ownsServer && !context.ownsServer(userId, serverId)))
        return QStringLiteral("服务器不存在");
    if (context.serverRecord)
        record = context.serverRecord(serverId);
    return {};
}

Resources resourcesOf(const QJsonObject &record) {
    return {numberOf(record.value("cpu")) / 100,        numberOf(record.value("memory")) / 1024,
            numberOf(record.value("disk")) / 1024,      int(numberOf(record.value("allocationLimit"))),
            int(numberOf(record.value("backupLimit"))), int(numberOf(record.value("databaseLimit")))};
}

QString serverName(const std::optional<QJsonObject> &record, const QString &serverId) {
    const QString name = record ? record->value("name").toString() : QString();
    return name.isEmpty() ? serverId : name;
}

} // namespace

QJsonObject formOf(const test::RecordedRequest &request) {
    if (request.method == QLatin1String("GET")) {
        QJsonObject form;
        for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
            form.insert(key, value);
        return form;
    }
    return request.json().toObject();
}

QString formText(const QJsonObject &form, const QString &key) {
    const QJsonValue value = form.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return shortNumber(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

Quote quotePurchase(const QJsonObject &form, const QString &userId, const SpentCoupons &spent, bool forOrder) {
    Quote quote;
    const DemoPackage *package = findPackage(formText(form, "serverPackageId"));
    const DemoCycle *cycle = findCycle(formText(form, "serverCycleId"));
    const int buyNum = countOf(formText(form, "buyNum"));
    if (!package || formText(form, "nestId") != QString::number(package->nestId))
        quote.error = QStringLiteral("套餐不存在");
    else if (!cycle)
        quote.error = QStringLiteral("购买周期不存在");
    else if (!termFits(*cycle, buyNum))
        quote.error = QStringLiteral("购买数量不正确");
    if (!quote.error.isEmpty())
        return quote;
    const QString packageType = formText(form, "packageType");
    if (forOrder) {
        const DemoEgg *egg = findEgg(formText(form, "eggId").toInt());
        const DemoModPack *pack = findModPack(formText(form, "integrationId"));
        if (formText(form, "serverName").trimmed().isEmpty())
            quote.error = QStringLiteral("请输入云服名称");
        else if (packageType == QLatin1String("egg")
                     ? !egg || egg->nestId != package->nestId
                     : packageType != QLatin1String("integration") || !pack || package->nestId != kBlockWorldNest)
            quote.error = QStringLiteral("请选择部署包");
        if (!quote.error.isEmpty())
            return quote;
    }
    const double subtotal = package->monthlyPrice * cycleMonths(*cycle) * cycle->discount.toDouble() * buyNum;
    quote.error = applyCoupon(quote, form, userId, spent, QStringLiteral("buy"), subtotal);
    const DemoGame *game = findGame(package->nestId);
    const DemoNode *node = findNode(package->nodeId);
    quote.subject = QStringLiteral("云服务器购买 - %1 %2 %3核%4G %5")
                        .arg(game ? game->description : QString(), package->title)
                        .arg(package->cpu / 100)
                        .arg(package->memory / 1024)
                        .arg(cycle->name);
    quote.details = form;
    quote.details.insert("package", packageJson(*package));
    quote.details.insert("nodeId", node ? node->key : QString::number(package->nodeId));
    quote.details.insert("nodeName", node ? node->name : QString());
    quote.details.insert("cycleName", cycle->name);
    quote.details.insert("days", cycle->day < 0 ? -1 : cycle->day * buyNum);
    return quote;
}

Quote quoteRenewal(const DevContext &context, const QJsonObject &form, const QString &userId,
                   const SpentCoupons &spent) {
    Quote quote;
    const QString serverId = formText(form, "serverId");
    std::optional<QJsonObject> record;
    quote.error = checkServer(context, serverId, userId, record);
    const DemoCycle *cycle = findCycle(formText(form, "serverCycleId"));
    const int buyNum = countOf(formText(form, "buyNum"));
    if (quote.error.isEmpty() && !cycle)
        quote.error = QStringLiteral("续费周期不存在");
    else if (quote.error.isEmpty() && !termFits(*cycle, buyNum))
        quote.error = QStringLiteral("购买数量不正确");
    if (!quote.error.isEmpty())
        return quote;
    // Without the server's record a renewal costs what the standard plan does.
    const double monthly = record ? monthlyPrice(resourcesOf(*record)) : 39.9;
    const double subtotal = monthly * cycleMonths(*cycle) * cycle->discount.toDouble() * buyNum;
    quote.error = applyCoupon(quote, form, userId, spent, QStringLiteral("renew"), subtotal);
    quote.subject = QStringLiteral("云服务器续费 - %1 %2").arg(serverName(record, serverId), cycle->name);
    if (cycle->day >= 0)
        quote.subject += QStringLiteral(" ×%1").arg(buyNum);
    quote.details = form;
    quote.details.insert("days", cycle->day < 0 ? -1 : cycle->day * buyNum);
    return quote;
}

Quote quoteUpgrade(const DevContext &context, const QJsonObject &form, const QString &userId,
                   const SpentCoupons &spent) {
    Quote quote;
    const QString serverId = formText(form, "serverId");
    std::optional<QJsonObject> record;
    quote.error = checkServer(context, serverId, userId, record);
    if (!quote.error.isEmpty())
        return quote;
    const Resources current = record ? resourcesOf(*record) : Resources{};
    const QJsonObject node = record ? record->value("node").toObject() : QJsonObject();
    struct Target {
        const char *key;
        const char *maxKey;
        double current;
        double rate;
    };
    const Target targets[] = {{"targetCpu", "cpuMax", current.cores, 6},
                              {"targetMemory", "memoryMax", current.memoryGb, 2.5},
                              {"targetDisk", "diskMax", current.diskGb, 0.1},
                              {"targetPort", "portMax", double(current.ports), 1},
                              {"targetBackups", "backupsMax", double(current.backups), 0.5},
                              {"targetDb", "dbMax", double(current.databases), 1}};
    double monthly = 0;
    bool raised = false;
    for (const Target &target : targets) {
        const double wanted = numberOf(form.value(QLatin1String(target.key)), -1);
        const double max = numberOf(node.value(QLatin1String(target.maxKey)), -1);
        if (wanted < 0)
            quote.error = QStringLiteral("升级参数不正确");
        else if (wanted < target.current)
            quote.error = QStringLiteral("暂不支持降低配置");
        else if (max >= 0 && wanted > max)
            quote.error = QStringLiteral("超出处理器节点的上限");
        if (!quote.error.isEmpty())
            return quote;
        raised = raised || wanted > target.current;
        monthly += (wanted - target.current) * target.rate;
    }
    if (!raised)
        return {QStringLiteral("配置没有变化")};
    // The months left until the server expires, at least one.
    double months = 1;
    if (record) {
        const QString text = record->value("expireTime").toString();
        QDateTime expiry = QDateTime::fromString(text, Qt::ISODate);
        if (!expiry.isValid())
            expiry = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (expiry.isValid())
            months = qMax(1.0, std::ceil(kivo::dev::serverNow().daysTo(expiry) / 30.0));
    }
    quote.error = applyCoupon(quote, form, userId, spent, QStringLiteral("upgrade"), monthly * months);
    quote.subject = QStringLiteral("云服务器升级 - %1 %2核%3G")
                        .arg(serverName(record, serverId), formText(form, "targetCpu"), formText(form, "targetMemory"));
    quote.details = form;
    return quote;
}

} // namespace kivo::dev::cloud

#include "dev_context.h"
#include "sms_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <cmath>

using kivo::dev::DevContext;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

struct Order {
    QString id;
    QString orderNo;
    double amount = 0;
    QString payType;
    QString useType;
    QString subject;
    QString state;
    QDateTime createTime;
    QString userId;
};

struct Cdk {
    QString code;
    QString packageTitle;
    int itemNum = 0;
    QString packageUnit;
    QString usedBy; // user id, empty while unused
    QDateTime updateTime;
};

// The wallets, orders and redeem codes of the demo data set.
struct WalletState {
    QMap<QString, double> balances; // user id -> balance
    QList<Order> orders;            // newest last
    QList<Cdk> codes;
    int nextOrder = 1;

    double balanceOf(const QString &userId) const { return balances.value(userId, 0); }

    Order &addOrder(const QString &userId, double amount, const QString &payType, const QString &useType,
                    const QString &subject, const QString &state, const QDateTime &time) {
        Order order;
        order.id = QString::number(nextOrder);
        order.orderNo = QStringLiteral("KV%1%2")
                            .arg(time.toString(QStringLiteral("yyyyMMdd")))
                            .arg(nextOrder, 6, 10, QLatin1Char('0'));
        ++nextOrder;
        order.amount = amount;
        order.payType = payType;
        order.useType = useType;
        order.subject = subject;
        order.state = state;
        order.createTime = time;
        order.userId = userId;
        orders.append(order);
        return orders.last();
    }
    Order *find(const QString &orderNo) {
        for (Order &order : orders)
            if (order.orderNo == orderNo)
                return &order;
        return nullptr;
    }
};

QString amountText(double amount) {
    return amount == std::trunc(amount) ? QString::number(qint64(amount)) : QString::number(amount, 'f', 2);
}

QJsonObject orderJson(const Order &order) {
    return {{"id", order.id},
            {"orderNo", order.orderNo},
            {"amount", amountText(order.amount)},
            {"payType", order.payType},
            {"useType", order.useType},
            {"subject", order.subject},
            {"state", order.state},
            {"createTime", order.createTime.toString(Qt::ISODate)}};
}

template <typename T>
QJsonObject pageOf(const QList<T> &items, const RecordedRequest &request,
                   const std::function<QJsonObject(const T &)> &toJson) {
    const int page = qMax(1, request.query.queryItemValue("currentPage").toInt());
    const int size = qBound(1, request.query.queryItemValue("pageSize").toInt(), 100);
    QJsonArray list;
    for (qsizetype i = qsizetype(page - 1) * size; i < items.size() && i < qsizetype(page) * size; ++i)
        list.append(toJson(items.at(i)));
    const int totalPages = int((items.size() + size - 1) / size);
    return {
        {"list", list}, {"isNested", page < totalPages}, {"totalCount", int(items.size())}, {"totalPages", totalPages}};
}

void seed(WalletState &wallet, const QString &userId) {
    if (wallet.balances.contains(userId))
        return;
    wallet.balances.insert(userId, 128.5);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-40);
    const QStringList states{"ok", "ok", "wait", "ok", "expire", "refund", "ok", "refund_ok"};
    const QStringList payTypes{"WeChat", "Alipay", "balance", "cdk"};
    const QStringList subjects{QStringLiteral("柯币充值"), QStringLiteral("云服务器购买 - 方块世界 4核8G 月付"),
                               QStringLiteral("云服务器续费 - 星海突击 2核4G"),
                               QStringLiteral("云服务器升级 - 远古帝国 8核16G")};
    for (int i = 0; i < 28; ++i) {
        const QString subject = subjects.at(i % subjects.size());
        wallet.addOrder(userId, 10 + (i * 37) % 990 + (i % 3 == 0 ? 0.5 : 0), payTypes.at(i % payTypes.size()),
                        i % 4 == 0 ? QStringLiteral("recharge") : QStringLiteral("cloud_server"), subject,
                        states.at(i % states.size()), start.addSecs(qint64(i) * 86400 + 3600 * (i % 12)));
    }
    Cdk used{QStringLiteral("KIVO-WELCOME-0001"),
             QStringLiteral("入门云服 2核4G"),
             7,
             QStringLiteral("天"),
             userId,
             start.addDays(3)};
    wallet.codes.append(used);
}

} // namespace

// The wallet: balance, top-up orders, the order list, redeem codes, and POST /dev/payOrder {"orderNo"}, a
// development control that marks an order paid (a top-up credits the balance) and pushes "pay_notice".
KIVO_DEV_ROUTES(wallet) {
    auto &ctx = context;
    auto wallet = std::make_shared<WalletState>();
    for (const QString &code :
         {QStringLiteral("KIVO-DEMO-2024"), QStringLiteral("KIVO-DEMO-2025"), QStringLiteral("KIVO-TEST-0001")})
        wallet->codes.append(
            {code, QStringLiteral("体验云服 4核8G"), 30, QStringLiteral("天"), QString(), QDateTime()});

    auto markPaid = [&ctx, wallet](Order &order) {
        order.state = QStringLiteral("ok");
        if (order.useType == QLatin1String("recharge"))
            wallet->balances[order.userId] += order.amount;
        ctx.server.sendJson(QStringLiteral("pay_notice"), QJsonObject{{"state", "ok"}, {"orderNo", order.orderNo}});
    };

    context.server.setHandler("GET", "/userProperty/getProperty",
                              context.signedIn([&ctx, wallet](const RecordedRequest &, const QString &id) {
                                  seed(*wallet, id);
                                  return FakeReply::ok(QJsonObject{{"balance", wallet->balanceOf(id)},
                                                                   {"rebate", "0"},
                                                                   {"phone", ctx.users.value(id).value("phone")}});
                              }));

    context.server.setHandler(
        "POST", "/userProperty/balanceRecharge",
        context.signedIn([wallet](const RecordedRequest &request, const QString &id) {
            seed(*wallet, id);
            const auto body = request.json().toObject();
            const double amount = body.value("rechargeAmount").toDouble(-1);
            const QString payType = body.value("payType").toString();
            if (!(amount >= 1 && amount <= 100000))
                return FakeReply::fail(500, QStringLiteral("充值数量需在1-100000之间"));
            if (payType != QLatin1String("WeChat") && payType != QLatin1String("Alipay"))
                return FakeReply::fail(500, QStringLiteral("不支持的支付方式"));
            const Order &order =
                wallet->addOrder(id, amount, payType, QStringLiteral("recharge"), QStringLiteral("柯币充值"),
                                 QStringLiteral("wait"), QDateTime::currentDateTimeUtc());
            const QString text =
                QStringLiteral("kivo-pay://%1/%2?amount=%3").arg(payType.toLower(), order.orderNo, amountText(amount));
            return FakeReply::ok(
                QJsonObject{{"logoSrc", ""}, {"qrCode", text}, {"refreshSecond", 60}, {"orderNo", order.orderNo}});
        }));

    // Pays a waiting order of the caller from the balance with the SMS code sent for balance payments.
    context.server.setHandler(
        "POST", "/userProperty/balancePay",
        context.signedIn([&ctx, wallet, markPaid](const RecordedRequest &request, const QString &id) {
            const auto body = request.json().toObject();
            Order *order = wallet->find(body.value("orderNo").toString());
            if (!order || order->userId != id || order->state != QLatin1String("wait"))
                return FakeReply::fail(500, QStringLiteral("订单不存在或已支付"));
            const QString phone = ctx.users.value(id).value("phone").toString();
            if (!kivo::dev::consumeSmsCode(QStringLiteral("balance"), phone, body.value("code").toString()))
                return FakeReply::fail(500, QStringLiteral("验证码错误或已过期"));
            if (wallet->balanceOf(id) < order->amount)
                return FakeReply::fail(500, QStringLiteral("柯币余额不足"));
            wallet->balances[id] -= order->amount;
            order->payType = QStringLiteral("balance");
            markPaid(*order);
            return FakeReply::ok();
        }));

    context.server.setHandler("POST", "/dev/payOrder", [wallet, markPaid](const RecordedRequest &request) {
        Order *order = wallet->find(request.json()["orderNo"].toString());
        if (!order)
            return FakeReply::fail(404, QStringLiteral("订单不存在"));
        if (order->state != QLatin1String("wait"))
            return FakeReply::fail(409, QStringLiteral("订单不是待支付状态"));
        markPaid(*order);
        return FakeReply::ok(orderJson(*order));
    });

    context.server.setHandler("GET", "/userOrder/userOrderPage",
                              context.signedIn([wallet](const RecordedRequest &request, const QString &id) {
                                  seed(*wallet, id);
                                  const QString state = request.query.queryItemValue("state");
                                  QList<Order> mine;
                                  for (auto it = wallet->orders.crbegin(); it != wallet->orders.crend(); ++it)
                                      if (it->userId == id && (state.isEmpty() || it->state == state))
                                          mine.append(*it);
                                  return FakeReply::ok(pageOf<Order>(mine, request, &orderJson));
                              }));

    context.server.setHandler("GET", "/sysCdk/cdkPage",
                              context.signedIn([wallet](const RecordedRequest &request, const QString &id) {
                                  seed(*wallet, id);
                                  QList<Cdk> mine;
                                  for (auto it = wallet->codes.crbegin(); it != wallet->codes.crend(); ++it)
                                      if (it->usedBy == id)
                                          mine.append(*it);
                                  return FakeReply::ok(pageOf<Cdk>(mine, request, [](const Cdk &cdk) {
                                      return QJsonObject{{"code", cdk.code},
                                                         {"item", "cloud_server"},
                                                         {"updateTime", cdk.updateTime.toString(Qt::ISODate)},
                                                         {"packageTitle", cdk.packageTitle},
                                                         {"itemNum", cdk.itemNum},
                                                         {"packageUnit", cdk.packageUnit}};
                                  }));
                              }));

    context.server.setHandler("POST", "/sysCdk/useCdk",
                              context.signedIn([wallet](const RecordedRequest &request, const QString &id) {
                                  const QString code = request.json()["code"].toString();
                                  for (Cdk &cdk : wallet->codes) {
                                      if (cdk.code != code)
                                          continue;
                                      if (!cdk.usedBy.isEmpty())
                                          return FakeReply::fail(500, QStringLiteral("兑换码已被使用"));
                                      cdk.usedBy = id;
                                      cdk.updateTime = QDateTime::currentDateTimeUtc();
                                      return FakeReply::ok();
                                  }
                                  return FakeReply::fail(500, QStringLiteral("兑换码无效"));
                              }));
}

#include "dev_clock.h"
#include "dev_context.h"
#include "wallet_state.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <cstdio>

using kivo::dev::Cdk;
using kivo::dev::DevContext;
using kivo::dev::Order;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

// The wallet: balance, top-up orders, the order list, redeem codes, and POST /dev/payOrder {"orderNo"}, a
// development control that marks an order paid (a top-up credits the balance, a cloud order takes effect) and
// pushes "pay_notice".
KIVO_DEV_ROUTES(wallet) {
    auto &ctx = context;
    kivo::dev::WalletState &wallet = context.wallet();
    for (const QString &code :
         {QStringLiteral("KIVO-DEMO-2024"), QStringLiteral("KIVO-DEMO-2025"), QStringLiteral("KIVO-TEST-0001")})
        wallet.codes.append({code, QStringLiteral("体验云服 4核8G"), 30, QStringLiteral("天"), QString(), QDateTime()});

    context.server.setHandler("GET", "/userProperty/getProperty",
                              context.signedIn([&ctx](const RecordedRequest &, const QString &id) {
                                  ctx.wallet().seed(id);
                                  return FakeReply::ok(QJsonObject{{"balance", ctx.wallet().balanceOf(id)},
                                                                   {"rebate", "0"},
                                                                   {"phone", ctx.users.value(id).value("phone")}});
                              }));

    context.server.setHandler("POST", "/userProperty/balanceRecharge",
                              context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
                                  ctx.wallet().seed(id);
                                  const auto body = request.json().toObject();
                                  const double amount = body.value("rechargeAmount").toDouble(-1);
                                  const QString payType = body.value("payType").toString();
                                  if (!(amount >= 1 && amount <= 100000))
                                      return FakeReply::fail(500, QStringLiteral("充值数量需在1-100000之间"));
                                  if (payType != QLatin1String("WeChat") && payType != QLatin1String("Alipay"))
                                      return FakeReply::fail(500, QStringLiteral("不支持的支付方式"));
                                  const Order &order = ctx.wallet().addOrder(
                                      id, amount, payType, QStringLiteral("recharge"), QStringLiteral("柯币充值"),
                                      QStringLiteral("wait"), kivo::dev::serverNow().toUTC());
                                  return FakeReply::ok(kivo::dev::paymentCodeJson(order));
                              }));

    // Pays a waiting order of the caller from the balance with the SMS code sent for balance payments.
    context.server.setHandler("POST", "/userProperty/balancePay",
                              context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
                                  return ctx.wallet().payFromBalance(ctx, request, id, QString());
                              }));

    context.server.setHandler("POST", "/dev/payOrder", [&ctx](const RecordedRequest &request) {
        Order *order = ctx.wallet().find(request.json()["orderNo"].toString());
        if (!order)
            return FakeReply::fail(404, QStringLiteral("订单不存在"));
        if (order->state != QLatin1String("wait"))
            return FakeReply::fail(409, QStringLiteral("订单不是待支付状态"));
        ctx.wallet().markPaid(ctx, *order);
        return FakeReply::ok(kivo::dev::orderJson(*ctx.wallet().find(request.json()["orderNo"].toString())));
    });

    context.server.setHandler("GET", "/userOrder/userOrderPage",
                              context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
                                  auto &wallet = ctx.wallet();
                                  wallet.seed(id);
                                  const QString state = request.query.queryItemValue("state");
                                  QList<Order> mine;
                                  for (auto it = wallet.orders.crbegin(); it != wallet.orders.crend(); ++it)
                                      if (it->userId == id && (state.isEmpty() || it->state == state))
                                          mine.append(*it);
                                  return FakeReply::ok(kivo::dev::pageOf<Order>(mine, request, &kivo::dev::orderJson));
                              }));

    context.server.setHandler("GET", "/sysCdk/cdkPage",
                              context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
                                  auto &wallet = ctx.wallet();
                                  wallet.seed(id);
                                  QList<Cdk> mine;
                                  for (auto it = wallet.codes.crbegin(); it != wallet.codes.crend(); ++it)
                                      if (it->usedBy == id)
                                          mine.append(*it);
                                  return FakeReply::ok(kivo::dev::pageOf<Cdk>(mine, request, [](const Cdk &cdk) {
                                      return QJsonObject{{"code", cdk.code},
                                                         {"item", "cloud_server"},
                                                         {"updateTime", cdk.updateTime.toString(Qt::ISODate)},
                                                         {"packageTitle", cdk.packageTitle},
                                                         {"itemNum", cdk.itemNum},
                                                         {"packageUnit", cdk.packageUnit}};
                                  }));
                              }));

    // A redeemed code adds the server it names when the cloud servers area is there.
    context.server.setHandler(
        "POST", "/sysCdk/useCdk", context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
            const QString code = request.json()["code"].toString();
            for (Cdk &cdk : ctx.wallet().codes) {
                if (cdk.code != code)
                    continue;
                if (!cdk.usedBy.isEmpty())
                    return FakeReply::fail(500, QStringLiteral("兑换码已被使用"));
                cdk.usedBy = id;
                cdk.updateTime = kivo::dev::serverNow().toUTC();
                if (ctx.addRedeemedServer) {
                    const QString serverId = ctx.addRedeemedServer(id, cdk.packageTitle, cdk.itemNum);
                    std::printf("[cdk] %s redeemed %s: server %s\n", qPrintable(id), qPrintable(cdk.packageTitle),
                                qPrintable(serverId));
                    std::fflush(stdout);
                }
                return FakeReply::ok();
            }
            return FakeReply::fail(500, QStringLiteral("兑换码无效"));
        }));
}

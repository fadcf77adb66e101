#include "cloud_order_quotes.h"
#include "dev_clock.h"
#include "dev_context.h"
#include "wallet_state.h"

#include <QJsonArray>
#include <cstdio>

using kivo::dev::DevContext;
using kivo::dev::Order;
using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {

const QString kBuy = QStringLiteral("cloud_server_buy");
const QString kRenew = QStringLiteral("cloud_server_renew");
const QString kUpgrade = QStringLiteral("cloud_server_upgrade");

using Quoter = std::function<Quote(const QJsonObject &form, const QString &userId)>;

FakeReply priceReply(const Quote &quote) {
    if (!quote.error.isEmpty())
        return FakeReply::fail(500, quote.error);
    return FakeReply::ok(kivo::dev::amountText(quote.price));
}

// A new waiting order of the quote, kept with the wallet's orders; the reply is its payment code.
FakeReply orderReply(DevContext &context, const Quote &quote, const QJsonObject &form, const QString &userId,
                     const QString &useType) {
    if (!quote.error.isEmpty())
        return FakeReply::fail(500, quote.error);
    const QString payType = formText(form, QStringLiteral("payType"));
    if (payType != QLatin1String("WeChat") && payType != QLatin1String("Alipay") && payType != QLatin1String("balance"))
        return FakeReply::fail(500, QStringLiteral("不支持的支付方式"));
    auto &wallet = context.wallet();
    wallet.seed(userId);
    Order &order = wallet.addOrder(userId, quote.price, payType, useType, quote.subject, QStringLiteral("wait"),
                                   kivo::dev::serverNow().toUTC());
    order.details = quote.details;
    order.details.insert("userCouponId", quote.couponId);
    return FakeReply::ok(kivo::dev::paymentCodeJson(order));
}

void logLine(const QString &line) {
    std::printf("[cloud shop] %s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

// Orders of cloud servers: prices computed from the forms, purchase, renewal and upgrade orders kept with the
// wallet's orders (paid by QR code, "/dev/payOrder" or from the balance with the SMS code), the user's coupons,
// and what a paid order does through the cloud servers area.
KIVO_DEV_ROUTES(cloud_orders) {
    auto &ctx = context;
    auto spent = std::make_shared<SpentCoupons>();
    const auto spend = [spent](const Order &order) {
        const QString coupon = order.details.value("userCouponId").toString();
        if (!coupon.isEmpty())
            (*spent)[order.userId].insert(coupon);
    };

    const Quoter buy = [spent](const QJsonObject &form, const QString &userId) {
        return quotePurchase(form, userId, *spent, false);
    };
    const Quoter buyOrder = [spent](const QJsonObject &form, const QString &userId) {
        return quotePurchase(form, userId, *spent, true);
    };
    const Quoter renew = [&ctx, spent](const QJsonObject &form, const QString &userId) {
        return quoteRenewal(ctx, form, userId, *spent);
    };
    const Quoter upgrade = [&ctx, spent](const QJsonObject &form, const QString &userId) {
        return quoteUpgrade(ctx, form, userId, *spent);
    };

    struct Sale {
        QString pricePath;
        QString method; // of the price request
        Quoter price;
        QString orderPath;
        Quoter order;
        QString payPath;
        QString useType;
    };
    const Sale sales[] = {
        {"/cloudServerOrder/getPrice", "GET", buy, "/cloudServerOrder/createOrder", buyOrder,
         "/cloudServerOrder/balancePay", kBuy},
        {"/cloudServerRenewOrder/getRenewOrderPrice", "GET", renew, "/cloudServerRenewOrder/createRenewOrder", renew,
         "/cloudServerRenewOrder/balancePay", kRenew},
        {"/servers/getUpgradationPrice", "GET", upgrade, "/cloudServerUpgradeOrder/saveUpgradeOrder", upgrade,
         "/cloudServerUpgradeOrder/balancePay", kUpgrade},
    };
    for (const Sale &sale : sales) {
        const Quoter price = sale.price;
        const Quoter order = sale.order;
        const QString useType = sale.useType;
        context.server.setHandler(sale.method, sale.pricePath,
                                  context.signedIn([price](const RecordedRequest &request, const QString &id) {
                                      return priceReply(price(formOf(request), id));
                                  }));
        context.server.setHandler(
            "POST", sale.orderPath,
            context.signedIn([&ctx, order, useType](const RecordedRequest &request, const QString &id) {
                const QJsonObject form = formOf(request);
                return orderReply(ctx, order(form, id), form, id, useType);
            }));
        context.server.setHandler("POST", sale.payPath,
                                  context.signedIn([&ctx, useType](const RecordedRequest &request, const QString &id) {
                                      return ctx.wallet().payFromBalance(ctx, request, id, useType);
                                  }));
    }

    context.server.setHandler("GET", "/userCoupon/getCoupons",
                              context.signedIn([spent](const RecordedRequest &, const QString &id) {
                                  QJsonArray list;
                                  for (const DemoCoupon &coupon : coupons())
                                      if (!spent->value(id).contains(coupon.id))
                                          list.append(couponJson(coupon));
                                  return FakeReply::ok(list);
                              }));

    // A paid order takes effect through the cloud servers area, when it is there.
    auto &hooks = context.wallet().paidHooks;
    hooks.insert(kBuy, [&ctx, spend](const Order &order) {
        spend(order);
        if (!ctx.addPurchasedServer)
            return logLine(QStringLiteral("order %1 paid; no servers area to add the server").arg(order.orderNo));
        logLine(QStringLiteral("order %1 paid: server %2 added")
                    .arg(order.orderNo, ctx.addPurchasedServer(order.userId, order.details)));
    });
    hooks.insert(kRenew, [&ctx, spend](const Order &order) {
        spend(order);
        const QString serverId = order.details.value("serverId").toString();
        if (ctx.renewServer)
            ctx.renewServer(serverId, order.details.value("days").toInt());
        logLine(QStringLiteral("order %1 paid: server %2 renewed").arg(order.orderNo, serverId));
    });
    hooks.insert(kUpgrade, [&ctx, spend](const Order &order) {
        spend(order);
        const QString serverId = order.details.value("serverId").toString();
        QJsonObject params = order.details;
        params.remove("userCouponId");
        if (ctx.upgradeServer)
            ctx.upgradeServer(serverId, params);
        logLine(QStringLiteral("order %1 paid: server %2 upgraded").arg(order.orderNo, serverId));
    });
}

} // namespace kivo::dev::cloud

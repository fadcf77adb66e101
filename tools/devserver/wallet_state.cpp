#include "wallet_state.h"
#include "dev_clock.h"
#include "sms_routes.h"

#include <QStringList>
#include <cmath>

namespace kivo::dev {

using test::FakeReply;
using test::RecordedRequest;

WalletState &DevContext::wallet() {
    if (!walletState)
        walletState = std::make_shared<WalletState>();
    return *walletState;
}

Order &WalletState::addOrder(const QString &userId, double amount, const QString &payType, const QString &useType,
                             const QString &subject, const QString &state, const QDateTime &time) {
    Order order;
    order.id = QString::number(nextOrder);
    order.orderNo =
        QStringLiteral("KV%1%2").arg(time.toString(QStringLiteral("yyyyMMdd"))).arg(nextOrder, 6, 10, QLatin1Char('0'));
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

Order *WalletState::find(const QString &orderNo) {
    for (Order &order : orders)
        if (order.orderNo == orderNo)
            return &order;
    return nullptr;
}

void WalletState::seed(const QString &userId) {
    if (balances.contains(userId))
        return;
    balances.insert(userId, 128.5);
    const QDateTime start = kivo::dev::serverNow().toUTC().addDays(-40);
    const QStringList states{"ok", "ok", "wait", "ok", "expire", "refund", "ok", "refund_ok"};
    const QStringList payTypes{"WeChat", "Alipay", "balance", "cdk"};
    const QStringList subjects{QStringLiteral("柯币充值"), QStringLiteral("云服务器购买 - 方块世界 4核8G 月付"),
                               QStringLiteral("云服务器续费 - 星海突击 2核4G"),
                               QStringLiteral("云服务器升级 - 远古帝国 8核16G")};
    // Past orders: the cloud ones carry no form, so no seller applies them when one still waiting is paid.
    for (int i = 0; i < 28; ++i) {
        const QString subject = subjects.at(i % subjects.size());
        addOrder(userId, 10 + (i * 37) % 990 + (i % 3 == 0 ? 0.5 : 0), payTypes.at(i % payTypes.size()),
                 i % 4 == 0 ? QStringLiteral("recharge") : QStringLiteral("cloud_server"), subject,
                 states.at(i % states.size()), start.addSecs(qint64(i) * 86400 + 3600 * (i % 12)));
    }
    Cdk used{QStringLiteral("KIVO-WELCOME-0001"),
             QStringLiteral("入门云服 2核4G"),
             7,
             QStringLiteral("天"),
             userId,
             start.addDays(3)};
    codes.append(used);
}

void WalletState::markPaid(DevContext &context, Order &order) {
    order.state = QStringLiteral("ok");
    if (order.useType == QLatin1String("recharge"))
        balances[order.userId] += order.amount;
    // A copy: the hook may add orders, which moves the list's items.
    const Order paid = order;
    if (const auto hook = paidHooks.value(paid.useType))
        hook(paid);
    context.server.sendJson(QStringLiteral("pay_notice"), QJsonObject{{"state", "ok"}, {"orderNo", paid.orderNo}});
}

FakeReply WalletState::payFromBalance(DevContext &context, const RecordedRequest &request, const QString &userId,
                                      const QString &useType) {
    const auto body = request.json().toObject();
    Order *order = find(body.value("orderNo").toString());
    if (!order || order->userId != userId || order->state != QLatin1String("wait") ||
        (!useType.isEmpty() && order->useType != useType))
        return FakeReply::fail(500, QStringLiteral("订单不存在或已支付"));
    const QString phone = context.users.value(userId).value("phone").toString();
    if (!consumeSmsCode(QStringLiteral("balance"), phone, body.value("code").toString()))
        return FakeReply::fail(500, QStringLiteral("验证码错误或已过期"));
    if (balanceOf(userId) < order->amount)
        return FakeReply::fail(500, QStringLiteral("柯币余额不足"));
    balances[userId] -= order->amount;
    order->payType = QStringLiteral("balance");
    markPaid(context, *order);
    return FakeReply::ok();
}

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

QJsonObject paymentCodeJson(const Order &order) {
    const QString text = order.payType == QLatin1String("balance")
                             ? QString()
                             : QStringLiteral("kivo-pay://%1/%2?amount=%3")
                                   .arg(order.payType.toLower(), order.orderNo, amountText(order.amount));
    return QJsonObject{{"logoSrc", ""}, {"qrCode", text}, {"refreshSecond", 60}, {"orderNo", order.orderNo}};
}

} // namespace kivo::dev

#include "models/wallet/user_order.h"

#include "utils/json_reader.h"

namespace kivo {

UserOrder UserOrder::fromJson(const QJsonObject &json) {
    UserOrder order;
    order.id = json::requireString(json, QStringLiteral("id"));
    order.orderNo = json::requireString(json, QStringLiteral("orderNo"));
    order.amount = json::requireString(json, QStringLiteral("amount"));
    order.payType = json::requireString(json, QStringLiteral("payType"));
    order.useType = json::requireString(json, QStringLiteral("useType"));
    order.subject = json::requireString(json, QStringLiteral("subject"));
    order.state = json::requireString(json, QStringLiteral("state"));
    order.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    return order;
}

QJsonObject UserOrder::toJson() const {
    return {{QStringLiteral("id"), id},           {QStringLiteral("orderNo"), orderNo},
            {QStringLiteral("amount"), amount},   {QStringLiteral("payType"), payType},
            {QStringLiteral("useType"), useType}, {QStringLiteral("subject"), subject},
            {QStringLiteral("state"), state},     {QStringLiteral("createTime"), json::dateTimeValue(createTime)}};
}

QString UserOrder::createTimeText() const {
    const QDateTime shown = createTime.timeSpec() == Qt::LocalTime ? createTime : createTime.toUTC();
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace order_status {

QList<OrderStatusFilter> values() {
    return {OrderStatusFilter::all,    OrderStatusFilter::wait,   OrderStatusFilter::ok,
            OrderStatusFilter::expire, OrderStatusFilter::refund, OrderStatusFilter::refundOk};
}

QString label(OrderStatusFilter filter) {
    switch (filter) {
    case OrderStatusFilter::all:
        return QStringLiteral("全部");
    case OrderStatusFilter::wait:
        return QStringLiteral("待支付");
    case OrderStatusFilter::ok:
        return QStringLiteral("已支付");
    case OrderStatusFilter::expire:
        return QStringLiteral("过期");
    case OrderStatusFilter::refund:
        return QStringLiteral("退款中");
    case OrderStatusFilter::refundOk:
        return QStringLiteral("退款成功");
    }
    return {};
}

std::optional<QString> queryValue(OrderStatusFilter filter) {
    switch (filter) {
    case OrderStatusFilter::all:
        return std::nullopt;
    case OrderStatusFilter::wait:
        return QStringLiteral("wait");
    case OrderStatusFilter::ok:
        return QStringLiteral("ok");
    case OrderStatusFilter::expire:
        return QStringLiteral("expire");
    case OrderStatusFilter::refund:
        return QStringLiteral("refund");
    case OrderStatusFilter::refundOk:
        return QStringLiteral("refund_ok");
    }
    return std::nullopt;
}

OrderStatusFilter fromState(const QString &state) {
    for (OrderStatusFilter filter : values())
        if (queryValue(filter) == state)
            return filter;
    return OrderStatusFilter::all;
}

} // namespace order_status

} // namespace kivo

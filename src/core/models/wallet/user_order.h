#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// One order of the member, as the records page lists it.
struct UserOrder {
    QString id;
    QString orderNo;
    QString amount;
    QString payType;
    QString useType;
    QString subject;
    QString state;
    QDateTime createTime;

    // Strict: every key present as text, createTime a readable date-time.
    static UserOrder fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // "yyyy-MM-dd HH:mm:ss" without conversion to local time; a time with a zone shows in UTC.
    QString createTimeText() const;
};

// The status filter of the records page, in the order of its buttons.
enum class OrderStatusFilter { all, wait, ok, expire, refund, refundOk };

namespace order_status {
QList<OrderStatusFilter> values();
QString label(OrderStatusFilter filter);
// The "state" query value; nothing for all.
std::optional<QString> queryValue(OrderStatusFilter filter);
// The filter an order's state text maps to; all for an unlisted text.
OrderStatusFilter fromState(const QString &state);
} // namespace order_status

} // namespace kivo

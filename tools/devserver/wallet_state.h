#pragma once

#include "dev_context.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace kivo::dev {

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
    // What the seller needs when the order is paid (a purchase form, a renewal, an upgrade); empty for top-ups.
    QJsonObject details;
};

struct Cdk {
    QString code;
    QString packageTitle;
    int itemNum = 0;
    QString packageUnit;
    QString usedBy; // user id, empty while unused
    QDateTime updateTime;
};

// The wallets, orders and redeem codes of the demo data set, shared by every area that sells.
struct WalletState {
    QMap<QString, double> balances; // user id -> balance
    QList<Order> orders;            // newest last
    QList<Cdk> codes;
    int nextOrder = 1;
    // Runs when an order of the use type is paid, after it turned "ok" and before "pay_notice" goes out.
    QHash<QString, std::function<void(const Order &)>> paidHooks;

    double balanceOf(const QString &userId) const { return balances.value(userId, 0); }
    Order &addOrder(const QString &userId, double amount, const QString &payType, const QString &useType,
                    const QString &subject, const QString &state, const QDateTime &time);
    Order *find(const QString &orderNo);
    // The demo wallet of a user: a balance, past orders and a redeemed code, made on first use.
    void seed(const QString &userId);

    // Marks a waiting order paid, lets its seller apply it and pushes "pay_notice" with its number.
    void markPaid(DevContext &context, Order &order);
    // Pays a waiting order of the caller of the use type from the balance with the SMS code sent for balance
    // payments (body {"orderNo", "code"}).
    test::FakeReply payFromBalance(DevContext &context, const test::RecordedRequest &request, const QString &userId,
                                   const QString &useType);
};

// An amount as the wallet writes it: whole numbers without decimals, others with two.
QString amountText(double amount);
QJsonObject orderJson(const Order &order);
// The payment code of a new order: a QR text for the two wallets, the bare order number for the balance.
QJsonObject paymentCodeJson(const Order &order);

// One page of items in the platform's paged shape, from the query's "currentPage" and "pageSize".
template <typename T>
QJsonObject pageOf(const QList<T> &items, const test::RecordedRequest &request,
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

} // namespace kivo::dev

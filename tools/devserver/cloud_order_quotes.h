#pragma once

#include "cloud_catalogue.h"
#include "dev_context.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace kivo::dev::cloud {

// The coupons each user has spent on paid orders.
using SpentCoupons = QHash<QString, QSet<QString>>;

// A form as the shop reads it: a price request's query (every value text) or an order's JSON body.
QJsonObject formOf(const test::RecordedRequest &request);
// A form value as text: texts unchanged, numbers in their shortest form, flags as true or false.
QString formText(const QJsonObject &form, const QString &key);

// The price of an order and what it needs once paid; `error` set when the form cannot be priced.
struct Quote {
    QString error;
    double price = 0;
    QString couponId; // the coupon that lowered the price, if any
    QString subject;  // the order's subject in the consumption records
    QJsonObject details;
};

// A purchase (the purchase form). An order, unlike a price, also needs the name and the chosen package.
Quote quotePurchase(const QJsonObject &form, const QString &userId, const SpentCoupons &spent, bool forOrder);
// A renewal (the renewal form) of a server of the user.
Quote quoteRenewal(const DevContext &context, const QJsonObject &form, const QString &userId,
                   const SpentCoupons &spent);
// An upgrade (the upgrade request) of a server of the user to the target resources.
Quote quoteUpgrade(const DevContext &context, const QJsonObject &form, const QString &userId,
                   const SpentCoupons &spent);

} // namespace kivo::dev::cloud

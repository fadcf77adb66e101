#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// A purchase cycle: how long one unit of a purchase lasts.
struct ServerCycle {
    QString id;
    QString name;
    QString unit;     // "永久": a permanent purchase
    QString discount; // a decimal factor as text

    // The four texts are required. The reply must also hold "day" and "state" as integers and the
    // bookkeeping texts as text or null, although none of them is kept; JsonError otherwise.
    static ServerCycle fromJson(const QJsonObject &json);

    bool operator==(const ServerCycle &) const = default;
};

} // namespace kivo::cloud

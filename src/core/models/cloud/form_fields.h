#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

namespace kivo::cloud {

// A request form's keys in the order the server lists them: a query keeps that order, a JSON body
// cannot.
using FormFields = QList<std::pair<QString, QJsonValue>>;

inline QJsonObject toJsonObject(const FormFields &fields) {
    QJsonObject object;
    for (const auto &[key, value] : fields)
        object.insert(key, value);
    return object;
}

} // namespace kivo::cloud

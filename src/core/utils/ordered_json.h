#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kivo::json {

using OrderedMembers = QList<std::pair<QString, QJsonValue>>;

// The members of the one JSON object `text` holds, in the order they are written (QJsonObject sorts its keys).
// A key written twice keeps its first place and its last value, as the object itself reads it. Nothing when the
// text is not exactly one valid JSON object.
std::optional<OrderedMembers> objectMembersInOrder(const QByteArray &text);

} // namespace kivo::json

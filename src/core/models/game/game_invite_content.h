#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// A room invitation's card as a message carries it, in the sender's JSON text: an empty object when the text is
// no JSON object. Its fields are the sender's and are read one by one where they are shown.
QJsonObject readGameInviteContent(const QString &text);

} // namespace kivo

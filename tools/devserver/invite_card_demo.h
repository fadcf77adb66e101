#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kivo::dev {

// Invitation messages for the demo conversations, oldest first: type and content.
QList<QPair<QString, QString>> demoInviteMessages(const QString &base);

} // namespace kivo::dev

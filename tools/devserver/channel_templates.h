#pragma once

#include <QJsonArray>
#include <QString>

namespace kivo::dev {

// The server templates of the demo, with picture addresses under `base`.
QJsonArray demoChannelTemplates(const QString &base);

} // namespace kivo::dev

#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <optional>

// Optional values in data-driven tables; declared here once, before any table uses them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QJsonValue>)

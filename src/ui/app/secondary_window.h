#pragma once

#include <QJsonObject>
#include <QStringList>
#include <optional>

class QWidget;

namespace kivo {

// A process started as "multi_window <id> <json>" is a secondary window and runs nothing else.
class SecondaryWindow {
public:
    qint64 windowId = 0;
    QJsonObject arguments; // empty for an empty or unreadable text

    // The secondary window the arguments (without the program name) ask for, or nothing.
    static std::optional<SecondaryWindow> fromArguments(const QStringList &arguments);

    // The window to show: the preview card for "args2" "preview", an empty window otherwise.
    QWidget *createWindow() const;
};

} // namespace kivo

// Apart from the windows it makes, so the reader of the command line builds alone.
#include "app/secondary_window.h"

#include <QDebug>
#include <QJsonDocument>

namespace kivo {

std::optional<SecondaryWindow> SecondaryWindow::fromArguments(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments.first() != QLatin1String("multi_window"))
        return std::nullopt;
    SecondaryWindow window;
    window.windowId = arguments.value(1).toLongLong();
    const QString json = arguments.value(2);
    if (!json.isEmpty()) {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(json.toUtf8(), &error);
        if (document.isObject())
            window.arguments = document.object();
        else
            qWarning() << "窗口参数不是 JSON 对象:" << json;
    }
    return window;
}

} // namespace kivo

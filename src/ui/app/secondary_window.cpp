#include "app/secondary_window.h"

#include "windows/preview_window.h"

#include <QDebug>
#include <QJsonDocument>
#include <QWidget>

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

QWidget *SecondaryWindow::createWindow() const {
    if (arguments.value(QStringLiteral("args2")).toString() == QLatin1String("preview"))
        return new PreviewWindow;
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptySecondaryWindow"));
    empty->setWindowTitle(QStringLiteral("柯沃开黑"));
    empty->resize(400, 300);
    return empty;
}

} // namespace kivo

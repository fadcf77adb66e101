#include "app/secondary_window.h"

#include "windows/preview_window.h"

#include <QWidget>

namespace kivo {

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

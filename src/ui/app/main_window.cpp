#include "app/main_window.h"

#include "app/overlay_host.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

MainWindow::MainWindow(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("柯沃开黑"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QStackedWidget(this);
    layout->addWidget(m_content);
    m_overlay = new OverlayHost(this);
}

} // namespace kivo

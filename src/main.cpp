#include "app/main_window.h"
#include "app/overlay_host.h"
#include "widgets/toast_manager/toast_manager.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo"));
    QApplication::setOrganizationName(QStringLiteral("Kivo"));

    kivo::MainWindow window;
    auto *placeholder = new QLabel(QStringLiteral("柯沃开黑"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.content()->addWidget(placeholder);
    kivo::OverlayHost::setMain(window.overlayHost());
    kivo::ToastManager::instance().init(window.overlayHost());
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}

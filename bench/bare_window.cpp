#include "app/startup_probe.h"

#include <QApplication>
#include <QLabel>

// The reference: a plain window of the client's size, started and measured the same way.
int main(int argc, char *argv[]) {
    kivo::StartupProbe::mark("main");
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("柯沃开黑"));
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setAlignment(Qt::AlignCenter);
    window.resize(1280, 720);
    kivo::StartupProbe::watch(&window);
    window.show();
    return QApplication::exec();
}

#pragma once

#include "app/main_window.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"

#include <QTest>
#include <memory>

namespace kivo::test {

// The real main window over a blank screen, its overlay host the app's, shown and active: where dialogs, popups
// and the keyboard meet as they do for the member. `screen` is the page area a test fills.
inline void openMainWindow(std::unique_ptr<MainWindow> &window, QWidget *&screen, QSize size = QSize(1280, 720)) {
    window = std::make_unique<MainWindow>();
    OverlayHost::setMain(window->overlayHost());
    screen = new QWidget;
    window->setScreen(screen);
    window->resize(size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// Closes every dialog a test left open, waits until none remains and drops the window.
inline void closeMainWindow(std::unique_ptr<MainWindow> &window) {
    if (!window)
        return;
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(window->overlayHost()))
        dialog->close();
    QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
    OverlayHost::setMain(nullptr);
    window.reset();
}

// A left click at `point` of `widget` through the window, so it reaches whatever lies on top there.
inline void clickThroughWindow(QWidget *widget, QPoint point) {
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, point));
}

} // namespace kivo::test

#pragma once

#include "overlay/overlay_host.h"
#include "style/app_style.h"
#include "test_gate.h"
#include "theme/theme_provider.h"

#include <QWidget>
#include <memory>

namespace kivo::test {

// A 1280 × 720 window with its overlay host, themed, as the kit's widgets find it in the client.
struct KitWindow {
    std::unique_ptr<QWidget> window;
    OverlayHost *host = nullptr;

    explicit KitWindow(QSize size = QSize(1280, 720)) {
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        window = std::make_unique<QWidget>();
        window->resize(size);
        host = new OverlayHost(window.get());
        OverlayHost::setMain(host);
        window->show();
    }
    ~KitWindow() { OverlayHost::setMain(nullptr); }
};

} // namespace kivo::test

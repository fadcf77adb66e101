#pragma once

#include "app/overlay_host.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QWidget>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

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

// An asynchronous action the test ends by hand: release() lets it succeed, fail() makes it throw.
class Gate : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    void release() { emit opened(false); }
    void fail() { emit opened(true); }

    QCoro::Task<void> wait() {
        ++calls;
        const bool failed = co_await qCoro(this, &Gate::opened);
        if (failed)
            throw std::runtime_error("网络错误");
    }

signals:
    void opened(bool failed);
};

} // namespace kivo::test

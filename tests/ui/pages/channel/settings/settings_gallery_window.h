#pragma once

#include "ui/dev_server_window.h"

#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "theme/theme_provider.h"

#include <QTest>

namespace kivo::test {

// The signed-in window of the settings screenshots. A shot turns the dark theme back on, so the
// steps after it run as they did before it.
class SettingsGalleryWindow : public DevServerWindow {
public:
    [[nodiscard]] bool shoot(const QString &name) { return shoot(window.get(), name); }
    [[nodiscard]] bool shoot(QWidget *widget, const QString &name) {
        if (!DevServerWindow::shoot(widget, name))
            return false;
        ThemeProvider::instance().setThemeType(ThemeType::dark); // restyles through the connection start() made
        return true;
    }

    void closeDialogs() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(window->overlayHost()))
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
    }
};

} // namespace kivo::test

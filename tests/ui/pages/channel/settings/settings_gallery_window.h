#pragma once

#include "ui/dev_server_window.h"

#include "app/overlay_host.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace kivo::test {

// The signed-in window of the settings screenshots. A shot turns the dark theme back on, so the
// steps after it run as they did before it.
class SettingsGalleryWindow : public DevServerWindow {
public:
    [[nodiscard]] bool shoot(const QString &name) { return shoot(window.get(), name); }

    // The widget in the dark and the light theme, as <name>_dark.png and <name>_light.png under tests/gallery/.
    [[nodiscard]] bool shoot(QWidget *widget, const QString &name) {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/gallery");
        if (!QDir().mkpath(folder))
            return false;
        for (const auto &[type, suffix] : {std::pair{ThemeType::dark, "dark"}, std::pair{ThemeType::light, "light"}}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            QCoreApplication::processEvents();
            if (!widget->grab().save(QDir(folder).filePath(name + "_" + suffix + ".png")))
                return false;
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
        return true;
    }

    void closeDialogs() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(window->overlayHost()))
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
    }
};

} // namespace kivo::test

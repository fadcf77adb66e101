#include "frame/settings/settings_menu_column.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

void SettingsMenuColumn::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(QRect(width() - 1, 0, 1, height()), ThemeHelper::dividerColor());
}

} // namespace kivo

#include "pages/channel/settings/settings_text.h"

#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/presence_colors.h"
#include "utils/shown_text.h"

#include <QPainter>

namespace kivo {

SettingsText::SettingsText(const QString &text, int pixelSize, Tone tone, bool bold, QWidget *parent)
    : QLabel(text, parent), m_tone(tone) {
    setFont(pixelFont(font(), pixelSize, bold));
}

QColor SettingsText::color() const {
    switch (m_tone) {
    case Tone::faint:
        return ThemeHelper::secondaryTextColor();
    case Tone::error:
        return ThemeHelper::errorColor();
    case Tone::online:
        return tokens::presence().online;
    case Tone::normal:
        break;
    }
    return ThemeHelper::textColor();
}

void SettingsText::setElided() {
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void SettingsText::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    const QRect box = contentsRect();
    painter.drawText(box, int(alignment()), ShownText::elided(fontMetrics(), text(), Qt::ElideRight, box.width()));
}

} // namespace kivo

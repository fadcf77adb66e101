#include "controls/outline_button.h"

#include "controls/hover_button.h"

#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QFontMetrics>
#include <QPainter>

namespace kivo {

namespace {
// Smaller than the kit's icon sizes: the glyph sits beside caption-sized text.
constexpr int kGlyphSize = 14;
} // namespace

OutlineButton::OutlineButton(const QString &label, ColorOf color, const QString &icon, std::function<void()> onTap,
                             QWidget *parent)
    : TapArea(onTap, parent), m_label(label), m_color(std::move(color)), m_icon(icon) {
    setEnabled(bool(onTap));
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QFont OutlineButton::labelFont() const { return pixelFont(font(), tokens::type().caption, false); }

QColor OutlineButton::contentColor() const { return isFilled() ? ThemeHelper::onAccentColor() : m_color(); }

QSize OutlineButton::sizeHint() const {
    const int padding = tokens::spacing().s;
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_label);
    return {padding + kGlyphSize + tokens::spacing().xs + text + padding, HoverButton::kHeight};
}

void OutlineButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(color, 1));
    p.setBrush(isFilled() ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, tokens::radius().small, tokens::radius().small);
    const QColor content = contentColor();
    const int padding = tokens::spacing().s;
    const QRectF iconRect(padding, (height() - kGlyphSize) / 2.0, kGlyphSize, kGlyphSize);
    IconFont::paint(p, iconRect, m_icon, content);
    p.setFont(labelFont());
    p.setPen(content);
    const int textLeft = padding + kGlyphSize + tokens::spacing().xs;
    p.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

} // namespace kivo

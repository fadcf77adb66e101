#include "cloud_server/widgets/server_state_chip.h"

#include "style/style_painter.h"
#include "theme/text_theme.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QFontMetrics>
#include <QPainter>

namespace kivo {

namespace {
constexpr qreal kStateChipFillOpacity = 0.2;
} // namespace

ServerStateChip::ServerStateChip(const QString &text, const QColor &color, int pixelSize, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_pixelSize(pixelSize) {
    setObjectName(QStringLiteral("serverStateChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ServerStateChip::setState(const QString &text, const QColor &color) {
    if (text == m_text && color == m_color)
        return;
    m_text = text;
    m_color = color;
    updateGeometry();
    update();
}

QFont ServerStateChip::chipFont() const {
    QFont f = font();
    f.setPixelSize(m_pixelSize > 0 ? m_pixelSize : qRound(ThemeHelper::textStyles().labelSmall.pixelSize));
    f.setBold(true);
    return f;
}

QSize ServerStateChip::sizeHint() const {
    const QFontMetrics metrics(chipFont());
    const Spacing &space = tokens::spacing();
    return {metrics.horizontalAdvance(m_text) + 2 * space.s, metrics.height() + 2 * space.xxs};
}

void ServerStateChip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    StylePainter::fillRoundedRect(painter, box, tokens::radius().small,
                                  ThemeHelper::withOpacity(m_color, kStateChipFillOpacity), m_color);
    painter.setFont(chipFont());
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace kivo

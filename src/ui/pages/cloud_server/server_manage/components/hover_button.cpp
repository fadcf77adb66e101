#include "pages/cloud_server/server_manage/components/hover_button.h"

#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace kivo::cloud {

namespace {
constexpr int kIconSize = 14;
constexpr int kHeight = 28;
} // namespace

HoverButton::HoverButton(const QString &label, ColorOf color, const QString &icon, std::function<void()> onTap,
                         QWidget *parent)
    : QWidget(parent), m_label(label), m_color(std::move(color)), m_icon(icon), m_onTap(std::move(onTap)) {
    setEnabled(bool(m_onTap));
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

QFont HoverButton::labelFont() const { return pixelFont(font(), tokens::type().caption, false); }

QColor HoverButton::contentColor() const { return isFilled() ? ThemeHelper::onAccentColor() : m_color(); }

QSize HoverButton::sizeHint() const {
    const int padding = tokens::spacing().s;
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_label);
    return {padding + kIconSize + tokens::spacing().xs + text + padding, kHeight};
}

void HoverButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(color, 1));
    p.setBrush(isFilled() ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, tokens::radius().small, tokens::radius().small);
    const QColor content = contentColor();
    const int padding = tokens::spacing().s;
    const QRectF iconRect(padding, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    IconFont::paint(p, iconRect, m_icon, content);
    p.setFont(labelFont());
    p.setPen(content);
    const int textLeft = padding + kIconSize + tokens::spacing().xs;
    p.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

void HoverButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void HoverButton::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void HoverButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap && isEnabled())
        m_onTap();
}

} // namespace kivo::cloud

#include "tooltips/custom_tooltip.h"

#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "theme/tooltip_style.h"
#include "utils/shown_text.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtMath>

namespace kivo {

namespace {
// The box: card colour, medium corners, caption-sized text in the text colour, inside the tooltip's margins.
class TooltipBubble : public QWidget {
public:
    TooltipBubble(const QString &text, QMargins margins, QWidget *parent)
        : QWidget(parent), m_text(ShownText::revealBidiControls(text)), m_margins(margins) {
        setObjectName(QStringLiteral("customTooltip"));
        setAccessibleName(m_text);
        QFont f = font();
        f.setPixelSize(tokens::type().caption);
        setFont(f);
        const QFontMetrics fm(f);
        const Spacing &space = tokens::spacing();
        const QSize box(fm.horizontalAdvance(m_text) + 2 * space.s,
                        std::max(tokens::sizes().tooltipMinHeight, fm.height() + 2 * space.xs));
        resize(box.grownBy(m_margins));
    }
    QRect boxRect() const { return rect().marginsRemoved(m_margins); }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        TooltipStyle style = ThemeHelper::createTooltipTheme();
        style.background = ThemeHelper::cardColor();
        style.radius = tokens::radius().medium;
        const QRectF box = boxRect();
        StylePainter::drawShadow(p, box, style.radius, style.shadowColor, style.shadowOffsetY, style.shadowBlur);
        // The box has the card colour, so over a card only its outline shows where it ends.
        StylePainter::fillRoundedRect(p, box, style.radius, style.background, ThemeHelper::dividerColor());
        p.setPen(ThemeHelper::textColor());
        p.drawText(box, Qt::AlignCenter, m_text);
    }
    void enterEvent(QEnterEvent *) override {}

private:
    QString m_text;
    QMargins m_margins;
};
} // namespace

CustomTooltip::CustomTooltip(const QString &message, QWidget *child, bool preferBelow, QPoint offset)
    : QObject(child), m_message(message), m_child(child), m_preferBelow(preferBelow), m_offset(offset) {
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &CustomTooltip::showTip);
    m_exitTimer = new QTimer(this);
    m_exitTimer->setSingleShot(true);
    connect(m_exitTimer, &QTimer::timeout, this, [this] {
        if (!pointerOverChild())
            hideTip();
    });
    child->setAttribute(Qt::WA_Hover);
    child->installEventFilter(this);
}

CustomTooltip::~CustomTooltip() { delete m_bubble.get(); }

void CustomTooltip::setMessage(const QString &message) {
    m_message = message;
    if (m_bubble) {
        hideTip();
        showTip();
    }
}

QMargins CustomTooltip::margins() const {
    return QMargins(m_offset.x() >= 0 ? m_offset.x() : 0, 0, std::abs(m_offset.x()), 0);
}

QWidget *CustomTooltip::bubble() const { return m_bubble; }

QPoint CustomTooltip::position(const QSize &overlay, const QSize &size, const QRectF &anchor, int verticalOffset,
                               bool preferBelow) {
    const qreal m = kEdgeMargin;
    const QPointF target = anchor.center();
    // An offset smaller than half the anchor would lay the bubble over it, where it would hide what it explains.
    const qreal reach = std::max<qreal>(verticalOffset, anchor.height() / 2.0);
    const qreal belowY = target.y() + reach;
    const qreal aboveY = target.y() - reach - size.height();
    const bool fitsBelow = belowY + size.height() <= overlay.height() - m;
    const bool fitsAbove = aboveY >= m;
    const bool below = preferBelow ? (fitsBelow || !fitsAbove) : !(fitsAbove || !fitsBelow);
    const qreal y = below ? std::max(std::min(belowY, overlay.height() - m), anchor.bottom())
                          : std::min(std::max(aboveY, m), anchor.top() - size.height());
    qreal x;
    if (overlay.width() - 2 * m < size.width()) {
        x = (overlay.width() - size.width()) / 2.0;
    } else {
        const qreal targetX = std::clamp<qreal>(target.x(), m, overlay.width() - m);
        if (targetX < m + size.width() / 2.0)
            x = m;
        else if (targetX > overlay.width() - m - size.width() / 2.0)
            x = overlay.width() - m - size.width();
        else
            x = targetX - size.width() / 2.0;
    }
    // Rounded away from the anchor, so half a pixel never reaches into it.
    return QPoint(qRound(x), below ? qCeil(y) : qFloor(y));
}

bool CustomTooltip::pointerOverChild() const {
    return m_child && m_child->isVisible() && m_child->rect().contains(m_child->mapFromGlobal(QCursor::pos()));
}

void CustomTooltip::showTip() {
    if (!m_child || m_bubble || m_message.isEmpty() || !m_child->isVisible())
        return;
    OverlayHost *host = overlayHostFor(m_child);
    if (!host)
        return;
    auto *bubble = new TooltipBubble(m_message, margins(), host->passiveLayer());
    // The host may belong to another window than the child (the main window's host is the fallback).
    const QRectF anchor(host->mapFromGlobal(m_child->mapToGlobal(QPoint(0, 0))), QSizeF(m_child->size()));
    bubble->move(position(host->size(), bubble->size(), anchor, m_offset.y(), m_preferBelow));
    m_bubble = bubble;
    host->addOverlay(bubble, OverlayHost::Layer::passive);
    // Whatever comes over the window hides the tooltip: an overlay opening on the host, another window.
    connect(host, &OverlayHost::overlayShown, bubble, [this] { hideTip(); });
    m_window = m_child->window();
    if (m_window && m_window != m_child)
        m_window->installEventFilter(this);
    bubble->raise();
    bubble->show();
}

void CustomTooltip::hideTip() {
    m_waitTimer->stop();
    m_exitTimer->stop();
    if (m_window && m_window != m_child)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    if (m_bubble) {
        m_bubble->hide();
        m_bubble->deleteLater();
        m_bubble = nullptr;
    }
}

bool CustomTooltip::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && watched != m_child) {
        if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)
            hideTip();
        return QObject::eventFilter(watched, event);
    }
    if (watched == m_child) {
        switch (event->type()) {
        case QEvent::Enter:
            m_exitTimer->stop();
            if (!m_bubble)
                m_waitTimer->start(m_waitMs);
            break;
        case QEvent::Leave:
            m_waitTimer->stop();
            if (m_bubble)
                m_exitTimer->start(m_exitMs);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
        case QEvent::Wheel:
            hideTip();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo

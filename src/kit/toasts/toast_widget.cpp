#include "toasts/toast_widget.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include <QEasingCurve>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr int kMaxLines = 2;

// The box's measures, from the theme's tokens; the widget leaves room around the box for its shadow.
int toastMaxBoxWidth() { return tokens::sizes().toastMaxWidth; }
int toastPadX() { return tokens::spacing().l; }
int toastPadY() { return tokens::spacing().m; }
int toastIconSize() { return tokens::sizes().icon; }
int toastIconGap() { return tokens::spacing().s; }
int toastShadowBlur() { return qRound(tokens::shadow().toast.blur); }
int toastShadowOffset() { return qRound(tokens::shadow().toast.offsetY); }
const QString kEllipsis = QStringLiteral("…");

// Icons drawn as shapes so a toast needs no font or picture to show its kind.
void drawIcon(QPainter &p, ToastType type, const QRectF &r) {
    p.save();
    QPen pen(ThemeHelper::onAccentColor(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF c = r.adjusted(1.5, 1.5, -1.5, -1.5);
    const QPointF m = c.center();
    const qreal u = c.width() / 10.0;
    switch (type) {
    case ToastType::success:
        p.drawEllipse(c);
        p.drawPolyline(
            QPolygonF{{m.x() - 2.6 * u, m.y()}, {m.x() - 0.7 * u, m.y() + 2 * u}, {m.x() + 2.8 * u, m.y() - 1.8 * u}});
        break;
    case ToastType::error:
        p.drawEllipse(c);
        p.drawLine(QPointF(m.x(), m.y() - 2.8 * u), QPointF(m.x(), m.y() + 0.6 * u));
        p.drawPoint(QPointF(m.x(), m.y() + 2.6 * u));
        break;
    case ToastType::warning: {
        QPainterPath tri;
        tri.moveTo(m.x(), c.top() + 0.5 * u);
        tri.lineTo(c.right(), c.bottom() - 0.8 * u);
        tri.lineTo(c.left(), c.bottom() - 0.8 * u);
        tri.closeSubpath();
        p.drawPath(tri);
        p.drawLine(QPointF(m.x(), m.y() - 1.2 * u), QPointF(m.x(), m.y() + 1.6 * u));
        p.drawPoint(QPointF(m.x(), m.y() + 3.2 * u));
        break;
    }
    case ToastType::info:
        p.drawEllipse(c);
        p.drawLine(QPointF(m.x(), m.y() - 0.6 * u), QPointF(m.x(), m.y() + 2.8 * u));
        p.drawPoint(QPointF(m.x(), m.y() - 2.6 * u));
        break;
    }
    p.restore();
}
} // namespace

QColor ToastWidget::colorFor(ToastType type) {
    const StatusColors &status = tokens::status();
    switch (type) {
    case ToastType::success:
        return status.success;
    case ToastType::error:
        return status.error;
    case ToastType::warning:
        return status.warning;
    case ToastType::info:
        break;
    }
    return status.info;
}

ToastWidget::ToastWidget(ToastType type, const QString &text, QWidget *parent)
    : QWidget(parent), m_type(type), m_text(text) {
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("toast"));
    setAccessibleName(text);
    layoutText();
}

void ToastWidget::layoutText() {
    const QFontMetrics fm(font());
    const int maxTextWidth = toastMaxBoxWidth() - 2 * toastPadX() - toastIconSize() - toastIconGap();
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    layout.beginLayout();
    QList<QPair<int, int>> ranges;
    int widest = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxTextWidth);
        ranges.append({line.textStart(), line.textLength()});
        widest = std::max(widest, static_cast<int>(std::ceil(line.naturalTextWidth())));
    }
    layout.endLayout();

    m_lines.clear();
    for (int i = 0; i < ranges.size() && i < kMaxLines; ++i) {
        QString part = text.mid(ranges[i].first, ranges[i].second);
        part.remove(QChar::LineSeparator);
        m_lines.append(part.trimmed());
    }
    if (ranges.size() > kMaxLines) {
        // More text follows the last shown line: it always ends with an ellipsis.
        QString last = m_lines.last();
        while (!last.isEmpty() && fm.horizontalAdvance(last + kEllipsis) > maxTextWidth)
            last.chop(1);
        m_lines.last() = last + kEllipsis;
    }
    if (m_lines.isEmpty())
        m_lines.append(QString());

    const int textWidth = std::min(maxTextWidth, widest);
    const int textHeight = fm.lineSpacing() * static_cast<int>(m_lines.size());
    m_boxSize = QSize(2 * toastPadX() + toastIconSize() + toastIconGap() + textWidth,
                      2 * toastPadY() + std::max(toastIconSize(), textHeight));
    resize(m_boxSize.width() + 2 * toastShadowBlur(), m_boxSize.height() + 2 * toastShadowBlur() + toastShadowOffset());
}

void ToastWidget::setBottomOffset(int offset) {
    m_bottomOffset = offset;
    reposition();
}

void ToastWidget::reposition() {
    if (!parentWidget())
        return;
    const qreal eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
    const int slide = static_cast<int>((1.0 - eased) * m_boxSize.width());
    const QSize area = parentWidget()->size();
    const int boxRight = area.width() - tokens::spacing().l + slide;
    const int boxBottom = area.height() - m_bottomOffset;
    move(boxRight - m_boxSize.width() - toastShadowBlur(), boxBottom - m_boxSize.height() - toastShadowBlur());
}

QRect ToastWidget::boxGeometry() const {
    return QRect(pos() + QPoint(toastShadowBlur(), toastShadowBlur()), m_boxSize);
}

void ToastWidget::enter(int durationMs) {
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(durationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        reposition();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_leaving)
            emit left();
    });
    reposition();
    show();
    m_animation->start();
}

void ToastWidget::leave(int durationMs) {
    if (m_leaving)
        return;
    m_leaving = true;
    m_animation->stop();
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

void ToastWidget::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const QRectF box(toastShadowBlur(), toastShadowBlur(), m_boxSize.width(), m_boxSize.height());

    const qreal radius = tokens::radius().large;
    StylePainter::drawShadow(p, box, radius, tokens::shadow().toast);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFor(m_type));
    p.drawRoundedRect(box, radius, radius);

    const QFontMetrics fm(font());
    const int textHeight = fm.lineSpacing() * static_cast<int>(m_lines.size());
    const qreal contentTop = box.top() + toastPadY();
    const qreal contentHeight = box.height() - 2 * toastPadY();
    drawIcon(p, m_type,
             QRectF(box.left() + toastPadX(), contentTop + (contentHeight - toastIconSize()) / 2, toastIconSize(),
                    toastIconSize()));

    p.setPen(ThemeHelper::onAccentColor());
    const qreal textLeft = box.left() + toastPadX() + toastIconSize() + toastIconGap();
    qreal y = contentTop + (contentHeight - textHeight) / 2 + fm.ascent();
    for (const auto &line : m_lines) {
        p.drawText(QPointF(textLeft, y), line);
        y += fm.lineSpacing();
    }
}

} // namespace kivo

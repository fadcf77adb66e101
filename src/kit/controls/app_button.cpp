#include "controls/app_button.h"

#include "controls/tap_area.h"

#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/shown_text.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace kivo {

namespace {
constexpr int kAppButtonSpinPeriodMs = 1000;

// The hover elevation: the theme's shadow drawn beneath the button's own picture.
class HoverShadow : public QGraphicsEffect {
public:
    explicit HoverShadow(AppButton *button) : QGraphicsEffect(button), m_button(button) {}
    QRectF boundingRectFor(const QRectF &rect) const override {
        const ShadowStyle &shadow = tokens::shadow().button;
        const qreal blur = shadow.blur;
        return rect.united(rect.translated(0, shadow.offsetY).adjusted(-blur, -blur, blur, blur));
    }

protected:
    void draw(QPainter *painter) override {
        StylePainter::drawShadow(*painter, sourceBoundingRect(), m_button->options().borderRadius,
                                 tokens::shadow().button);
        drawSource(painter);
    }

private:
    AppButton *m_button;
};
} // namespace

int AppButtonOptions::defaultSpacing() { return tokens::spacing().s; }

QMargins AppButtonOptions::defaultPadding() {
    const Spacing &space = tokens::spacing();
    return QMargins(space.l, space.m, space.l, space.m);
}

int AppButtonOptions::defaultBorderRadius() { return int(tokens::radius().small); }

int AppButtonOptions::defaultFontSize() { return tokens::type().body; }

AppButton::AppButton(AppButtonOptions options, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover, false);
    // The kit's clickable: a click, Enter or Space, once however long the key is held. An inert button takes
    // them and does nothing.
    tapOn(this, [this] {
        if (!isActive())
            return;
        // The action may rebuild or delete this button; it runs on a copy.
        const auto action = m_options.onPressed;
        action();
    });
    setOptions(std::move(options));
}

AppButton *AppButton::loadMore(bool isLoading, std::function<void()> onPressed, const QString &text, QWidget *parent) {
    AppButtonOptions options;
    options.width = tokens::sizes().loadMoreWidth;
    options.onPressed = std::move(onPressed);
    options.isLoading = isLoading;
    options.text = text;
    options.loadingText = QStringLiteral("加载中...");
    options.padding = QMargins(0, tokens::spacing().m, 0, tokens::spacing().m);
    return new AppButton(std::move(options), parent);
}

void AppButton::setOptions(AppButtonOptions options) {
    m_options = std::move(options);
    applyState();
}

void AppButton::setLoading(bool loading) {
    m_options.isLoading = loading;
    applyState();
}

void AppButton::setText(const QString &text) {
    m_options.text = text;
    applyState();
}

void AppButton::setOnPressed(std::function<void()> onPressed) {
    m_options.onPressed = std::move(onPressed);
    applyState();
}

void AppButton::setButtonDisabled(bool disabled) {
    m_options.disabled = disabled;
    applyState();
}

bool AppButton::isActive() const { return !m_options.isLoading && !m_options.disabled && m_options.onPressed; }

void AppButton::applyState() {
    const QSize hint = sizeHint();
    if (m_options.width) {
        setFixedWidth(*m_options.width);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (m_options.height)
        setFixedHeight(*m_options.height);
    else
        setFixedHeight(hint.height());
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setFocusPolicy(isActive() ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(m_options.isLoading && !m_options.icon.size() ? m_options.loadingText : m_options.text);
    if (m_options.isLoading && !m_spin) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(1.0);
        m_spin->setDuration(kAppButtonSpinPeriodMs);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_phase = v.toReal();
            update();
        });
        m_spin->start();
    } else if (!m_options.isLoading && m_spin) {
        delete m_spin;
        m_spin = nullptr;
    }
    setHovered(m_hovered && underMouse());
    updateGeometry();
    update();
}

QFont AppButton::buttonFont() const {
    QFont f = font();
    f.setPixelSize(m_options.fontSize);
    f.setWeight(tokens::type().medium);
    return f;
}

qreal AppButton::spinnerSize() const {
    if (m_options.spinnerSize)
        return *m_options.spinnerSize;
    return m_options.height ? *m_options.height * 0.4 : tokens::sizes().spinner;
}

qreal AppButton::spinnerStroke() const {
    if (m_options.spinnerStroke)
        return *m_options.spinnerStroke;
    return m_options.height ? *m_options.height * 0.04 : tokens::sizes().spinnerStroke;
}

qreal AppButton::spinnerGap() const {
    if (m_options.spinnerGap)
        return *m_options.spinnerGap;
    return m_options.height ? *m_options.height * 0.15 : tokens::spacing().s;
}

qreal AppButton::iconSize() const { return m_options.height ? *m_options.height * 0.4 : tokens::sizes().icon; }

QSize AppButton::contentSize(bool loading) const {
    const QFontMetrics fm(buttonFont());
    if (!m_options.icon.isEmpty()) {
        const qreal icon = iconSize();
        return QSize(qCeil(icon + m_options.spacing + fm.horizontalAdvance(m_options.text)),
                     qMax(fm.height(), qCeil(icon)));
    }
    if (loading) {
        const qreal spinner = spinnerSize();
        const int text = m_options.loadingText.isEmpty() ? 0 : fm.horizontalAdvance(m_options.loadingText);
        const qreal gap = m_options.loadingText.isEmpty() ? 0 : spinnerGap();
        return QSize(qCeil(spinner + gap + text), qMax(fm.height(), qCeil(spinner)));
    }
    return QSize(fm.horizontalAdvance(m_options.text), fm.height());
}

QSize AppButton::sizeHint() const {
    // The widest of the two contents, so the button keeps its size while it loads.
    const QSize content = contentSize(false).expandedTo(contentSize(true));
    QSize size = content.grownBy(m_options.padding);
    if (m_options.width)
        size.setWidth(*m_options.width);
    if (m_options.height)
        size.setHeight(*m_options.height);
    return size;
}

QSize AppButton::minimumSizeHint() const {
    if (m_options.width)
        return sizeHint();
    return QSize(m_options.padding.left() + m_options.padding.right(), sizeHint().height());
}

QColor AppButton::currentBackground() const {
    const QColor base = m_options.backgroundColor.value_or(ThemeHelper::primaryColor());
    if (!isActive())
        return ThemeHelper::withOpacity(base, base.alphaF() * m_options.inertBackgroundOpacity);
    if (m_hovered)
        return ThemeHelper::withOpacity(base, base.alphaF() * 0.8);
    return base;
}

QColor AppButton::currentForeground() const {
    const QColor base = m_options.textColor.value_or(ThemeHelper::onAccentColor());
    return isActive() ? base : ThemeHelper::withOpacity(base, base.alphaF() * m_options.inertForegroundOpacity);
}

void AppButton::setHovered(bool hovered) {
    const bool responsive = hovered && !m_options.disabled && m_options.onPressed;
    m_hovered = hovered;
    if (responsive) {
        if (!graphicsEffect())
            setGraphicsEffect(new HoverShadow(this));
    } else if (graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
    update();
}

void AppButton::paintSpinner(QPainter &painter, const QRectF &rect, const QColor &color, qreal stroke, qreal phase) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF arc = rect.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // The arc turns once a period while its length breathes between a quarter and three quarters.
    const qreal span = 90 + 180 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
    const qreal start = -phase * 360 * 1.5;
    painter.drawArc(arc, qRound(start * 16), qRound(-span * 16));
    painter.restore();
}

void AppButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const qreal radius = m_options.borderRadius;
    const QColor base = m_options.backgroundColor.value_or(ThemeHelper::primaryColor());
    StylePainter::fillRoundedRect(p, box, radius, currentBackground());
    if (m_hovered && !m_options.disabled && m_options.onPressed)
        StylePainter::fillRoundedRect(p, box, radius, ThemeHelper::withOpacity(base, base.alphaF() * 0.1));
    if (m_options.borderColor) {
        QColor line = *m_options.borderColor;
        if (m_options.disabled || !m_options.onPressed)
            line = ThemeHelper::withOpacity(line, line.alphaF() * 0.5);
        const qreal w = m_options.borderWidth;
        p.setPen(QPen(line, w));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    }

    const QColor fg = currentForeground();
    const QFont f = buttonFont();
    p.setFont(f);
    p.setPen(fg);
    // Vertical padding sizes a button without a height; a given height centres the content in it.
    const QRectF inner = box.adjusted(m_options.padding.left(), 0, -m_options.padding.right(), 0);
    const QFontMetricsF fm(f);

    auto drawRow = [&](qreal leadSize, qreal gap, const QString &text, auto &&drawLead) {
        const qreal textWidth = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        const qreal total = qMin(inner.width(), leadSize + (text.isEmpty() ? 0 : gap + textWidth));
        qreal x = inner.center().x() - total / 2;
        drawLead(QRectF(x, box.center().y() - leadSize / 2, leadSize, leadSize));
        if (text.isEmpty())
            return;
        x += leadSize + gap;
        const QRectF textRect(x, inner.top(), inner.right() - x, inner.height());
        p.setPen(fg);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(fm, text, Qt::ElideRight, textRect.width()));
    };

    if (!m_options.icon.isEmpty()) {
        drawRow(iconSize(), m_options.spacing, m_options.text,
                [&](const QRectF &r) { IconFont::paint(p, r, m_options.icon, fg); });
    } else if (m_options.isLoading) {
        drawRow(spinnerSize(), spinnerGap(), m_options.loadingText,
                [&](const QRectF &r) { paintSpinner(p, r, fg, spinnerStroke(), m_phase); });
    } else {
        p.drawText(inner, Qt::AlignCenter, ShownText::elided(fm, m_options.text, Qt::ElideRight, inner.width()));
    }
}

void AppButton::enterEvent(QEnterEvent *event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void AppButton::leaveEvent(QEvent *event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}
} // namespace kivo

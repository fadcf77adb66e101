#include "frame/menu/menu_item.h"

#include "controls/tap_area.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr int kBarWidth = 4;
constexpr int kBarInset = 14;
constexpr int kBoxRadius = 12;
constexpr int kBadgeMin = 16;
constexpr int kBadgeFontPx = 10;

QFont badgeFont(QFont font) {
    font.setPixelSize(kBadgeFontPx);
    font.setBold(true);
    return font;
}

// A child of its own so it stays above a custom icon view.
class Badge : public QWidget {
public:
    explicit Badge(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setText(const QString &text) {
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::errorColor());
        const qreal radius = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), radius, radius);
        p.setPen(ThemeHelper::onAccentColor());
        p.setFont(badgeFont(font()));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};
} // namespace

MenuItem::MenuItem(const QString &label, QWidget *parent) : QWidget(parent) {
    setFixedSize(kWidth, kCellHeight + 2 * kMargin);
    setAttribute(Qt::WA_Hover);
    m_tooltip = new CustomTooltip(label, this, false, QPoint(0, 24));
    tapOn(this, [this] { activate(); });
    setLabel(label);
    m_badge = new Badge(this);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kHoverMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toReal();
        placeCustomIcon();
        update();
    });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

MenuItem::~MenuItem() = default;

void MenuItem::setIcon(const QString &glyph) {
    m_glyph = glyph;
    update();
}

void MenuItem::setSvgAsset(const QString &path) {
    if (path == m_svgAsset)
        return;
    m_svgAsset = path;
    m_svg.reset(path.isEmpty() ? nullptr : new QSvgRenderer(path));
    if (m_svg && !m_svg->isValid())
        qWarning("menu item: picture %s could not be read", qPrintable(path));
    update();
}

void MenuItem::setCustomIcon(QWidget *icon) {
    if (m_custom == icon)
        return;
    delete m_custom;
    m_custom = icon;
    if (icon) {
        icon->setParent(this);
        // The item handles the pointer; the icon only draws.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeCustomIcon();
        icon->show();
    }
    update();
}

void MenuItem::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void MenuItem::setLabel(const QString &label) {
    m_label = label;
    m_tooltip->setMessage(label);
    setAccessibleName(label);
}

void MenuItem::setBadgeCount(std::optional<int> count) {
    m_badgeCount = count;
    auto *badge = static_cast<Badge *>(m_badge);
    const QString text = badgeText();
    badge->setText(text);
    badge->setGeometry(badgeRect().toAlignedRect());
    badge->setVisible(!text.isEmpty());
    badge->raise();
}

QString MenuItem::badgeText() const {
    if (!m_badgeCount || *m_badgeCount <= 0)
        return {};
    return *m_badgeCount > 99 ? QStringLiteral("99+") : QString::number(*m_badgeCount);
}

QColor MenuItem::iconColor() const {
    QColor color = m_active ? ThemeHelper::primaryColor() : ThemeHelper::iconColor();
    if (isPressed())
        color = ThemeHelper::withOpacity(color, color.alphaF() * 0.5);
    return color;
}

QRect MenuItem::boxRect() { return {(kWidth - kBoxSize) / 2, kMargin, kBoxSize, kBoxSize}; }

QRectF MenuItem::badgeRect() const {
    const QString text = badgeText();
    if (text.isEmpty())
        return {};
    const qreal width = qMax<qreal>(kBadgeMin, QFontMetricsF(badgeFont(font())).horizontalAdvance(text) + 8);
    const QRect box = boxRect();
    return {box.x() + box.width() - width, qreal(box.y()), width, qreal(kBadgeMin)};
}

QSize MenuItem::sizeHint() const { return {kWidth, kCellHeight + 2 * kMargin}; }

void MenuItem::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();

    if (m_active) {
        // The bar hugs the cell's left edge with its right side rounded.
        const QRectF bar(0, kMargin + kBarInset, kBarWidth, kCellHeight - 2 * kBarInset);
        QPainterPath path;
        path.moveTo(bar.topLeft());
        path.arcTo(QRectF(bar.right() - kBarWidth, bar.top(), 2 * kBarWidth, 2 * kBarWidth), 90, -90);
        path.arcTo(QRectF(bar.right() - kBarWidth, bar.bottom() - 2 * kBarWidth, 2 * kBarWidth, 2 * kBarWidth), 0, -90);
        path.lineTo(bar.bottomLeft());
        path.closeSubpath();
        p.fillPath(path, ThemeHelper::primaryColor());
    }

    QColor fill = Qt::transparent;
    if (m_active)
        fill = ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1);
    else if (m_hovered)
        fill = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.2);
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    }

    if (!m_custom) {
        const qreal side = kIconSize * m_scale;
        const QRectF iconRect(box.center().x() + 0.5 - side / 2, box.center().y() + 0.5 - side / 2, side, side);
        if (m_svg && m_svg->isValid())
            drawSvg(p, iconRect, iconColor());
        else if (!m_glyph.isEmpty())
            IconFont::paint(p, iconRect, m_glyph, iconColor());
    }
}

void MenuItem::drawSvg(QPainter &painter, const QRectF &target, const QColor &color) {
    // Tinted: the picture's shape filled with the icon colour.
    const qreal dpr = devicePixelRatioF();
    QImage image((target.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        m_svg->render(&ip, QRectF(QPointF(0, 0), target.size()));
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(QPointF(0, 0), target.size()), color);
    }
    painter.drawImage(target.topLeft(), image);
}

void MenuItem::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeCustomIcon();
}

void MenuItem::placeCustomIcon() {
    if (!m_custom)
        return;
    const QSize base = m_custom->sizeHint().isValid() ? m_custom->sizeHint() : QSize(kBoxSize, kBoxSize);
    const QSizeF size = QSizeF(base) * m_scale;
    const QPointF centre = QRectF(boxRect()).center();
    m_custom->setGeometry(
        QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()).toRect());
    // The badge stays above the icon.
    m_custom->lower();
}

void MenuItem::animateScale(qreal target) {
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(target);
    m_animation->start();
}

void MenuItem::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    m_hovered = true;
    animateScale(kHoverScale);
    update();
}

void MenuItem::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    animateScale(1.0);
    update();
}

void MenuItem::activate() {
    QPointer self(this);
    if (m_onTap)
        m_onTap();
    if (self)
        emit tapped();
}

} // namespace kivo

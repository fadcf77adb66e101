#include "pages/channel/settings/widgets/color_picker_panel.h"

#include "style/style_painter.h"
#include "theme/role_colors.h"
#include "theme/theme_helper.h"
#include "utils/string_utils.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <functional>

namespace kivo {

namespace {

constexpr int kSliderHeight = 14;
constexpr int kThumbSize = 28;
constexpr int kKnob = 14;

// A surface that reports the pointer's position (0..1 in each axis) while pressed or dragged.
class DragSurface : public QWidget {
public:
    using Paint = std::function<void(QPainter &, const QRectF &)>;
    DragSurface(Paint paint, std::function<void(qreal, qreal)> moved, QWidget *parent)
        : QWidget(parent), m_paint(std::move(paint)), m_moved(std::move(moved)) {
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }
    void mousePressEvent(QMouseEvent *event) override { report(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (event->buttons() & Qt::LeftButton)
            report(event->position());
    }

private:
    void report(const QPointF &at) {
        const qreal x = std::clamp(at.x() / std::max(1, width() - 1), 0.0, 1.0);
        const qreal y = std::clamp(at.y() / std::max(1, height() - 1), 0.0, 1.0);
        m_moved(x, y);
    }

    Paint m_paint;
    std::function<void(qreal, qreal)> m_moved;
};

void drawKnob(QPainter &painter, const QPointF &centre, const QColor &fill) {
    painter.setPen(QPen(ThemeHelper::onAccentColor(), 2));
    painter.setBrush(fill);
    painter.drawEllipse(centre, kKnob / 2.0, kKnob / 2.0);
}

// Squares behind translucent colours.
void drawChecks(QPainter &painter, const QRectF &rect) {
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, ThemeHelper::cardColor());
    const QColor check = ThemeHelper::dividerColor();
    const int cell = 5;
    for (int y = 0; y * cell < rect.height(); ++y)
        for (int x = (y % 2); x * cell < rect.width(); x += 2)
            painter.fillRect(QRectF(rect.left() + x * cell, rect.top() + y * cell, cell, cell), check);
    painter.restore();
}

} // namespace

ColorPickerPanel::ColorPickerPanel(const QColor &color, int width, QWidget *parent)
    : QWidget(parent), m_color(color.toHsv()), m_hueValue(std::max<qreal>(0, color.toHsv().hsvHueF())) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_area = new DragSurface(
        [this](QPainter &painter, const QRectF &rect) {
            QLinearGradient saturation(rect.topLeft(), rect.topRight());
            saturation.setColorAt(0, ThemeHelper::onAccentColor());
            saturation.setColorAt(1, QColor::fromHsvF(m_hueValue, 1, 1));
            painter.fillRect(rect, saturation);
            QLinearGradient value(rect.topLeft(), rect.bottomLeft());
            value.setColorAt(0, Qt::transparent);
            value.setColorAt(1, ThemeHelper::shadeColor(1));
            painter.fillRect(rect, value);
            const QPointF at(rect.left() + m_color.hsvSaturationF() * rect.width(),
                             rect.top() + (1 - m_color.valueF()) * rect.height());
            QColor opaque = m_color;
            opaque.setAlphaF(1);
            drawKnob(painter, at, opaque);
        },
        [this](qreal x, qreal y) { apply(QColor::fromHsvF(m_hueValue, x, 1 - y, m_color.alphaF()), false); }, this);
    m_area->setFixedSize(width, qRound(width * 0.7));
    column->addWidget(m_area);

    auto *sliders = new QHBoxLayout;
    sliders->setSpacing(12);
    // The thumb shows the colour over the checks, so its alpha shows too.
    m_thumb = new DragSurface(
        [this](QPainter &painter, const QRectF &rect) {
            QPainterPath circle;
            circle.addEllipse(rect.adjusted(1, 1, -1, -1));
            painter.save();
            painter.setClipPath(circle);
            drawChecks(painter, rect);
            painter.fillRect(rect, m_color);
            painter.restore();
            painter.setPen(QPen(ThemeHelper::dividerColor(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(rect.adjusted(1, 1, -1, -1));
        },
        [](qreal, qreal) {}, this);
    m_thumb->setCursor(Qt::ArrowCursor);
    m_thumb->setFixedSize(kThumbSize, kThumbSize);
    sliders->addWidget(m_thumb);
    auto *bars = new QVBoxLayout;
    bars->setSpacing(10);
    m_hue = new DragSurface(
        [this](QPainter &painter, const QRectF &rect) {
            QLinearGradient hues(rect.topLeft(), rect.topRight());
            for (int i = 0; i <= 6; ++i)
                hues.setColorAt(i / 6.0, QColor::fromHsvF(std::min(i / 6.0, 0.9999), 1, 1));
            painter.setPen(Qt::NoPen);
            painter.setBrush(hues);
            painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
            drawKnob(painter, QPointF(rect.left() + m_hueValue * rect.width(), rect.center().y()),
                     QColor::fromHsvF(m_hueValue, 1, 1));
        },
        [this](qreal x, qreal) {
            m_hueValue = std::min(x, 0.9999);
            apply(QColor::fromHsvF(m_hueValue, m_color.hsvSaturationF(), m_color.valueF(), m_color.alphaF()), false);
        },
        this);
    m_alpha = new DragSurface(
        [this](QPainter &painter, const QRectF &rect) {
            drawChecks(painter, rect);
            QColor clear = m_color;
            clear.setAlphaF(0);
            QColor opaque = m_color;
            opaque.setAlphaF(1);
            QLinearGradient alphas(rect.topLeft(), rect.topRight());
            alphas.setColorAt(0, clear);
            alphas.setColorAt(1, opaque);
            painter.fillRect(rect, alphas);
            drawKnob(painter, QPointF(rect.left() + m_color.alphaF() * rect.width(), rect.center().y()), opaque);
        },
        [this](qreal x, qreal) {
            QColor next = m_color;
            next.setAlphaF(x);
            apply(next, false);
        },
        this);
    for (QWidget *slider : {m_hue, m_alpha}) {
        slider->setFixedHeight(kSliderHeight);
        bars->addWidget(slider);
    }
    sliders->addLayout(bars, 1);
    column->addLayout(sliders);

    m_hex = new QLineEdit(StringUtils::colorToHex(m_color), this);
    m_hex->setMaxLength(9);
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString withHash = text.startsWith(QLatin1Char('#')) ? text : QLatin1Char('#') + text;
        if (const auto parsed = StringUtils::hexToColor(withHash)) {
            if (parsed->hsvHueF() >= 0)
                m_hueValue = parsed->hsvHueF();
            apply(*parsed, true);
        }
    });
    column->addWidget(m_hex);
    setFixedWidth(width);
}

void ColorPickerPanel::pick(const QColor &color) {
    if (color.toHsv().hsvHueF() >= 0)
        m_hueValue = color.toHsv().hsvHueF();
    apply(color, false);
}

void ColorPickerPanel::apply(const QColor &color, bool fromField) {
    m_color = color.toHsv();
    if (!fromField)
        m_hex->setText(StringUtils::colorToHex(m_color));
    m_area->update();
    m_hue->update();
    m_alpha->update();
    m_thumb->update();
    emit colorChanged(m_color.toRgb());
}

} // namespace kivo

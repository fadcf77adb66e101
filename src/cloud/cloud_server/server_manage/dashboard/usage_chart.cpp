#include "cloud_server/server_manage/dashboard/usage_chart.h"

#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace kivo::cloud {

// Handed to the view as it is made: a view made without one makes a chart of its own, which a later setChart()
// would leave without an owner.
UsageChart::UsageChart(const QList<LineStyle> &lines, TooltipText tooltip, QWidget *parent)
    : QChartView(new QChart, parent), m_styles(lines), m_tooltip(std::move(tooltip)) {
    // A picture of the figures: no stop of its own, which the keys would find nothing to do in.
    setFocusPolicy(Qt::NoFocus);
    QChart *chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kAnimationMs);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent;"));

    m_x = new QValueAxis(chart);
    m_x->setRange(0, 19);
    m_x->setTickType(QValueAxis::TicksDynamic);
    m_x->setTickAnchor(0);
    m_x->setTickInterval(5);
    m_x->setLabelsVisible(false);
    m_x->setLineVisible(false);
    m_y = new QValueAxis(chart);
    m_y->setTickType(QValueAxis::TicksDynamic);
    m_y->setTickAnchor(0);
    m_y->setLineVisible(false);
    m_y->setMinorGridLineVisible(false);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);

    for (int i = 0; i < lines.size(); ++i) {
        const LineStyle &style = lines.at(i);
        auto *series = new QLineSeries(chart);
        for (int x = 0; x < 20; ++x)
            series->append(x, 0);
        auto *area = new QAreaSeries(series);
        QLinearGradient fill(0, 0, 0, 1);
        fill.setCoordinateMode(QGradient::ObjectBoundingMode);
        fill.setColorAt(0, style.area[0]);
        fill.setColorAt(1, style.area[1]);
        area->setBrush(fill);
        // The area's own outline would also run along the baseline: only the line is stroked.
        area->setPen(Qt::NoPen);
        QLinearGradient stroke(0, 0, 1, 0);
        stroke.setCoordinateMode(QGradient::ObjectBoundingMode);
        stroke.setColorAt(0, style.line[0]);
        stroke.setColorAt(1, style.line[1]);
        series->setPen(QPen(QBrush(stroke), 2));
        chart->addSeries(area);
        chart->addSeries(series);
        for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(area), static_cast<QAbstractSeries *>(series)}) {
            s->attachAxis(m_x);
            s->attachAxis(m_y);
        }
        const auto hover = [this, i](const QPointF &point, bool state) {
            if (!state) {
                m_tipBox->hide();
                return;
            }
            // The nearest sample to the pointer.
            const QList<QPointF> pts = m_lines.at(i)->points();
            const int index = std::clamp(int(std::round(point.x())), 0, int(pts.size()) - 1);
            if (index >= 0)
                showTooltip(i, pts.at(index));
        };
        // A flat line has no area to hover: the line itself answers too.
        connect(area, &QAreaSeries::hovered, this, hover);
        connect(series, &QLineSeries::hovered, this, hover);
        m_lines.append(series);
    }
    m_tipBox = new QGraphicsRectItem(chart);
    m_tipBox->setPen(Qt::NoPen);
    m_tipBox->setZValue(10);
    m_tipText = new QGraphicsSimpleTextItem(m_tipBox);
    m_tipText->setFont(pixelFont(font(), tokens::type().caption, true));
    m_tipBox->hide();
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &UsageChart::applyTheme);
}

void UsageChart::applyTheme() {
    const QColor grid = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.2);
    for (QValueAxis *axis : {m_x, m_y}) {
        axis->setGridLinePen(QPen(grid, 1));
        axis->setGridLineVisible(true);
    }
    m_y->setLabelsColor(ThemeHelper::secondaryTextColor());
    m_y->setLabelsFont(pixelFont(font(), tokens::serverPanel().chartLabelSize, false));
    m_tipText->setBrush(ThemeHelper::onAccentColor());
}

void UsageChart::setPoints(int line, const QList<QPointF> &points) {
    if (m_lines.at(line)->points() != points)
        m_lines.at(line)->replace(points);
}

QList<QPointF> UsageChart::points(int line) const { return m_lines.at(line)->points(); }

void UsageChart::setYAxis(double max, double interval, const QString &format) {
    if (m_y->max() != max || m_y->min() != 0)
        m_y->setRange(0, max);
    if (m_y->tickInterval() != interval)
        m_y->setTickInterval(interval);
    if (m_y->labelFormat() != format)
        m_y->setLabelFormat(format);
}

QString UsageChart::tooltipText() const { return m_tipBox->isVisible() ? m_tipText->text() : QString(); }

void UsageChart::showTooltip(int line, const QPointF &point) {
    m_tipText->setText(m_tooltip ? m_tooltip(line, point.y()) : QString());
    const QColor fill = m_styles.at(line).tooltip.isValid() ? m_styles.at(line).tooltip : m_styles.at(line).line[0];
    m_tipBox->setBrush(fill);
    const int pad = tokens::spacing().xs;
    const QRectF text = m_tipText->boundingRect();
    m_tipBox->setRect(0, 0, text.width() + 2 * pad, text.height() + 2 * pad);
    m_tipText->setPos(pad, pad);
    const QPointF at = chart()->mapToPosition(point);
    const QRectF plot = chart()->plotArea();
    const qreal x =
        std::clamp(at.x() - m_tipBox->rect().width() / 2, plot.left(), plot.right() - m_tipBox->rect().width());
    const qreal y = std::max(plot.top(), at.y() - m_tipBox->rect().height() - pad);
    m_tipBox->setPos(x, y);
    m_tipBox->show();
}

} // namespace kivo::cloud

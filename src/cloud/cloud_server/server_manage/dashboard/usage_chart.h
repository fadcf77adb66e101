#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>
#include <array>
#include <functional>

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

namespace kivo::cloud {

// A live line chart with areas: x fixed from 0 to 19, a fixed y range, grid lines, y labels only, 150 ms
// linear animation, hover tooltips, no zoom or pan. Points are replaced in place.
class UsageChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int kHeight = 160;
    static constexpr int kAnimationMs = 150;

    struct LineStyle {
        std::array<QColor, 2> line; // left to right
        std::array<QColor, 2> area; // top to bottom
        QColor tooltip;             // the tooltip's fill; invalid: the line's first colour
    };
    using TooltipText = std::function<QString(int line, double value)>;

    UsageChart(const QList<LineStyle> &lines, TooltipText tooltip, QWidget *parent = nullptr);

    void setPoints(int line, const QList<QPointF> &points);
    QList<QPointF> points(int line) const;
    // The y axis from 0 to max with a grid line and a label every interval; labels by `format` (printf style).
    void setYAxis(double max, double interval, const QString &format);
    QValueAxis *yAxis() const { return m_y; }
    QValueAxis *xAxis() const { return m_x; }
    QLineSeries *line(int index) const { return m_lines.at(index); }
    // The tooltip's text while one shows, else empty.
    QString tooltipText() const;
    // Shows the tooltip as hovering that point would.
    void showTooltip(int line, const QPointF &point);

private:
    void applyTheme();

    QList<QLineSeries *> m_lines;
    QList<LineStyle> m_styles;
    QValueAxis *m_x;
    QValueAxis *m_y;
    TooltipText m_tooltip;
    QGraphicsRectItem *m_tipBox = nullptr;
    QGraphicsSimpleTextItem *m_tipText = nullptr;
};

} // namespace kivo::cloud

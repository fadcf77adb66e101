#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace kivo::test {

// The texts a widget paints, read from its own paint code: what the user would read on screen, one line
// per line from top to bottom; texts on a line apart from each other are joined by " | ".
class PaintedText {
public:
    static QStringList of(QWidget *widget) {
        Device device(widget->size());
        widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        // Pieces in other fonts (a fallback for Chinese, say) sit a few pixels off the line's baseline.
        QList<Piece> pieces = device.engine.pieces;
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.y < b.y; });
        QList<QList<Piece>> rows;
        for (const Piece &piece : pieces) {
            if (rows.isEmpty() || piece.y - rows.last().first().y > kLineSlack)
                rows.append(QList<Piece>());
            rows.last().append(piece);
        }
        QStringList lines;
        for (QList<Piece> &row : rows) {
            std::stable_sort(row.begin(), row.end(), [](const Piece &a, const Piece &b) { return a.x < b.x; });
            QString text;
            qreal end = 0;
            for (const Piece &piece : row) {
                if (!text.isEmpty() && piece.x > end + 2)
                    text += QStringLiteral(" | ");
                text += piece.text;
                end = piece.x + piece.width;
            }
            lines.append(text);
        }
        return lines;
    }

private:
    static constexpr qreal kLineSlack = 6;

    struct Piece {
        qreal x;
        qreal y;
        qreal width;
        QString text;
    };

    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override {
            const QPointF mapped = m_transform.map(at);
            pieces.append({mapped.x(), mapped.y(), item.width(), item.text()});
        }
        Type type() const override { return QPaintEngine::User; }

        QList<Piece> pieces;

    private:
        QTransform m_transform;
    };

    class Device : public QPaintDevice {
    public:
        explicit Device(QSize size) : m_size(size) {}
        QPaintEngine *paintEngine() const override { return &engine; }
        mutable Engine engine;

    protected:
        int metric(PaintDeviceMetric metric) const override {
            switch (metric) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(devicePixelRatioFScale());
            case PdmWidthMM:
                return m_size.width() * 254 / 960;
            case PdmHeightMM:
                return m_size.height() * 254 / 960;
            }
            return 0;
        }

    private:
        QSize m_size;
    };
};

} // namespace kivo::test

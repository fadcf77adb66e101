#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

namespace kivo {

// The rubber band over the file manager page: a filled rectangle with a 1-pixel outline. It lets every
// pointer event through.
class SelectionRectanglePainter : public QWidget {
    Q_OBJECT
public:
    explicit SelectionRectanglePainter(QWidget *parent = nullptr);

    // `rect` in this widget's own coordinates (the page maps its points through the widgets, not by offsets).
    void setSelection(const QRect &rect, const QColor &fill, const QColor &border);
    QRect selection() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_rect;
    QColor m_fill;
    QColor m_border;
};

} // namespace kivo

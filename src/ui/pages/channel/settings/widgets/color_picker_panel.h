#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

namespace kivo {

// A colour picker in portrait layout: a saturation-and-value area over hue and alpha sliders and a
// hexadecimal field ("#RRGGBBAA", or six digits for an opaque colour). Reports every change as the
// pointer drags or the member types.
class ColorPickerPanel : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerPanel(const QColor &color, int width = 268, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Sets the colour as if the member had picked it (colorChanged follows).
    void pick(const QColor &color);

    QWidget *area() const { return m_area; }
    QWidget *hueSlider() const { return m_hue; }
    QWidget *alphaSlider() const { return m_alpha; }
    QLineEdit *hexField() const { return m_hex; }

signals:
    void colorChanged(const QColor &color);

private:
    void apply(const QColor &color, bool fromField);

    QColor m_color;
    qreal m_hueValue = 0; // kept apart so a grey keeps its hue while dragged
    QWidget *m_area;
    QWidget *m_hue;
    QWidget *m_alpha;
    QWidget *m_thumb;
    QLineEdit *m_hex;
};

} // namespace kivo

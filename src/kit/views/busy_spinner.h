#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace kivo {

// The kit's circular busy indicator as a widget of its own (the arc of AppButton's busy look),
// turning only while it is shown.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    // `color` absent: the theme's primary colour, followed across theme changes.
    BusySpinner(int size, qreal stroke, std::optional<QColor> color, QWidget *parent = nullptr);

    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_stroke;
    std::optional<QColor> m_color;
    qreal m_phase = 0;
    QVariantAnimation *m_spin = nullptr;
};

} // namespace kivo

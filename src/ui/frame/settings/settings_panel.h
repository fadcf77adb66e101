#pragma once

#include <QWidget>

namespace kivo {

// The rounded panel of a settings overlay over its dimmed window; a click on it stays inside.
class SettingsPanel : public QWidget {
public:
    explicit SettingsPanel(qreal radius, QWidget *parent = nullptr);

    static constexpr int kMaxWidth = 1200;
    static constexpr int kTopInset = 40;
    static constexpr int kBottomInset = 20;
    static constexpr int kMenuWidth = 200;

    // The panel's rectangle in an overlay of that size: centred, at most kMaxWidth wide.
    static QRect placement(const QSize &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qreal m_radius;
};

} // namespace kivo

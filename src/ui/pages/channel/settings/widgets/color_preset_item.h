#pragma once

#include "controls/tap_area.h"

#include <QColor>
#include <QList>

namespace kivo {

// The small square swatch of one colour preset, drawn as a gradient of its colours.
class ColorPresetItem : public TapArea {
    Q_OBJECT
public:
    ColorPresetItem(QList<QColor> colors, bool isSelected, std::function<void()> onTap, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The border drawn now: colour and width.
    std::pair<QColor, qreal> currentBorder() const;

    static constexpr int kSize = 14;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_colors;
    bool m_selected;
};

} // namespace kivo

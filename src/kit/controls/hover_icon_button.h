#pragma once

#include "controls/tap_area.h"

#include <QString>
#include <functional>

namespace kivo {

class CustomTooltip;

// A 20-pixel icon in a 40-pixel button: the primary colour and a faint fill while hovered.
class HoverIconButton : public TapArea {
    Q_OBJECT
public:
    HoverIconButton(const QString &icon, const QString &tooltip, std::function<void()> onPressed,
                    QWidget *parent = nullptr);

    void setIcon(const QString &icon, const QString &tooltip);
    QString icon() const { return m_icon; }
    QString tooltip() const;

    void click() { tap(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    CustomTooltip *m_tooltip;
};

} // namespace kivo

#pragma once

#include "controls/tap_area.h"

#include <QColor>
#include <functional>

namespace kivo {

// A small outlined button of an icon and a label in one colour: filled with that colour under the pointer, the
// icon and label turning to the on-accent colour. Without an action it is disabled and never fills.
class OutlineButton : public TapArea {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor()>;

    OutlineButton(const QString &label, ColorOf color, const QString &icon, std::function<void()> onTap,
                  QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QColor color() const { return m_color(); }
    // What the icon and label are drawn in right now.
    QColor contentColor() const;
    bool isFilled() const { return isHovered() && isEnabled(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    ColorOf m_color;
    QString m_icon;
};

} // namespace kivo

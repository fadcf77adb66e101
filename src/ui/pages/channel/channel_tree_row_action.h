#pragma once

#include "controls/tap_area.h"

#include <QString>
#include <functional>

namespace kivo {

// A small icon button on a hovered channel row; its accessible name is its tooltip.
class ChannelTreeRowAction : public TapArea {
public:
    ChannelTreeRowAction(const QString &icon, const QString &tooltip, std::function<void()> onTap, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
};

} // namespace kivo

#pragma once

#include "controls/tap_area.h"

namespace kivo {

// The three vertical dots at the end of a settings row ("更多操作").
class MoreActionsButton : public TapArea {
    Q_OBJECT
public:
    explicit MoreActionsButton(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

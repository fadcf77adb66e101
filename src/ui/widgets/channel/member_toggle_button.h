#pragma once

#include "widgets/tap_area.h"

#include <functional>

namespace kivo {

class CustomTooltip;

namespace member_list {

// The text channel's title-bar button that shows or hides the server's member column: the people
// icon filled while shown, outlined while hidden. Apart from the conversation header's button.
class MemberToggleButton : public TapArea {
    Q_OBJECT
public:
    MemberToggleButton(bool shown, std::function<void()> onTap, QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QString iconName() const;
    QString tooltipText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown;
    CustomTooltip *m_tooltip;
};

} // namespace member_list
} // namespace kivo

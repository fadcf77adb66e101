#pragma once

#include "controls/icon_button.h"

namespace kivo {

class CustomTooltip;

// The header button that shows or hides a member column or panel: the people icon while shown, the
// people-outline icon while hidden.
class MemberToggleButton : public IconButton {
    Q_OBJECT
public:
    MemberToggleButton(bool shown, std::function<void()> onTap, QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QString iconName() const;
    // A tooltip below the button that names what a click does in each state.
    void setStateTooltips(const QString &whenShown, const QString &whenHidden);
    QString tooltipText() const;

private:
    void applyState();

    bool m_shown;
    QString m_whenShown;
    QString m_whenHidden;
    CustomTooltip *m_tooltip = nullptr;
};

} // namespace kivo

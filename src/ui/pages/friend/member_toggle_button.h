#pragma once

#include "widgets/tap_area.h"

#include <QString>
#include <functional>
#include <optional>

namespace kivo {

// A 32 × 32 icon button of the conversation header. Without an icon of its own it shows the people
// icon while `shown`, the people-outline icon otherwise (the member-panel toggle).
class MemberToggleButton : public TapArea {
    Q_OBJECT
public:
    MemberToggleButton(bool shown, std::function<void()> onTap, std::optional<QString> icon = std::nullopt,
                       QWidget *parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QString iconName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown;
    std::optional<QString> m_icon;
};

} // namespace kivo

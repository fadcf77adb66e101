#pragma once

#include <QString>

class QWidget;

namespace kivo {

class OverlayDialog;
struct FrameServices;

// The small card that the side menu's avatar opens: the signed-in user's profile card at the bottom
// of the window, right of the menu, with "用户设置" and "退出登录".
class UserInfoTooltip {
public:
    static constexpr int kCardWidth = 280;
    static constexpr int kMinCardHeight = 200;
    static constexpr int kMenuWidth = 72;

    // Opens the card for the menu `context`; nothing when nobody is signed in or the menu is gone.
    static OverlayDialog *showUserInfo(QWidget *context, const FrameServices &services);

    // Asks "退出登录" and, when confirmed, signs out and goes to "/login".
    static void confirmSignOut(QWidget *context, const FrameServices &services);
};

} // namespace kivo

#pragma once

#include "theme/tokens/captcha_colors.h"
#include "theme/tokens/channel_colors.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/cloud_shop_style.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/focus_style.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/picture_placeholder_colors.h"
#include "theme/tokens/presence_colors.h"
#include "theme/tokens/room_colors.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/server_change_colors.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/server_status_colors.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/shell_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/theme_choice_colors.h"
#include "theme/tokens/tutorial_banner_colors.h"
#include "theme/tokens/type_scale.h"
#include "theme/tokens/update_screen_colors.h"
#include "theme/tokens/wallet_colors.h"

#include <QColor>

namespace kivo {

// Every token group of a theme beyond its colour set, as AppTheme builds it: everything a widget would otherwise
// write as a literal. Widgets include the group headers under theme/tokens/ they read, not this one, so that a
// change to one group recompiles only its readers.
struct ThemeTokens {
    StatusColors status;
    OnAccentColors onAccent;
    PresenceColors presence;
    RoomColors room;
    ChannelColors channel;
    ShellColors shell;
    ScrimColors scrim;
    ShadowStyles shadow;
    CaptchaColors captcha;
    UpdateScreenColors updateScreen;
    PicturePlaceholderColors picturePlaceholder;
    WalletColors wallet;
    ServerStatusColors serverStatus;
    CloudShopStyle cloudShop;
    ServerChangeColors serverChange;
    ServerPanelColors serverPanel;
    CloudServerLook cloudServer;
    FileManagerLook fileManager;
    TutorialBannerColors tutorialBanner;
    ThemeChoiceColors themeChoice;
    FocusStyle focus;
    CornerRadii radius;
    Spacing spacing;
    ControlSizes sizes;
    TypeScale type;
};

} // namespace kivo

#include "theme/theme_tokens.h"

#include "theme/theme_data.h"
#include "theme/theme_helper.h"

namespace kivo::tokens {

namespace {
const ThemeTokens &currentTokens() { return *ThemeHelper::theme().tokens; }
} // namespace

const StatusColors &status() { return currentTokens().status; }
const OnAccentColors &onAccent() { return currentTokens().onAccent; }
const PresenceColors &presence() { return currentTokens().presence; }
const RoomColors &room() { return currentTokens().room; }
const ChannelColors &channel() { return currentTokens().channel; }
const ShellColors &shell() { return currentTokens().shell; }
const ScrimColors &scrim() { return currentTokens().scrim; }
const FocusStyle &focus() { return currentTokens().focus; }
const ShadowStyles &shadow() { return currentTokens().shadow; }
const CaptchaColors &captcha() { return currentTokens().captcha; }
const UpdateScreenColors &updateScreen() { return currentTokens().updateScreen; }
const PicturePlaceholderColors &picturePlaceholder() { return currentTokens().picturePlaceholder; }
const WalletColors &wallet() { return currentTokens().wallet; }
const ServerStatusColors &serverStatus() { return currentTokens().serverStatus; }
const CloudShopStyle &cloudShop() { return currentTokens().cloudShop; }
const ServerChangeColors &serverChange() { return currentTokens().serverChange; }
const ServerPanelColors &serverPanel() { return currentTokens().serverPanel; }
const CloudServerLook &cloudServer() { return currentTokens().cloudServer; }
const FileManagerLook &fileManager() { return currentTokens().fileManager; }
const TutorialBannerColors &tutorialBanner() { return currentTokens().tutorialBanner; }
const ThemeChoiceColors &themeChoice() { return currentTokens().themeChoice; }
const CornerRadii &radius() { return currentTokens().radius; }
const Spacing &spacing() { return currentTokens().spacing; }
const ControlSizes &sizes() { return currentTokens().sizes; }
const TypeScale &type() { return currentTokens().type; }

} // namespace kivo::tokens

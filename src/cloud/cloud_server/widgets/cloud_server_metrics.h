#pragma once

// Sizes the rented-server screens use in more than one place: a card and its loading placeholder, or the same part
// on several pages, take them from here so they cannot drift apart. A figure only one widget uses stays beside it.
namespace kivo::cloud_metrics {

// The game picker's card: the picture inset from its sides and top, the name under it.
inline constexpr int kGameCardWidth = 150;
inline constexpr int kGamePictureHeight = 190;
inline constexpr int kGamePictureInset = 8;

// A purchase cycle's card.
inline constexpr int kCycleCardWidth = 120;
inline constexpr int kCycleCardHeight = 80;

// A coupon ticket: the amount panel on its left, edged by a column of punched dots.
inline constexpr int kCouponCardWidth = 230;
inline constexpr int kCouponCardHeight = 100;
inline constexpr int kCouponPanelWidth = 80;
inline constexpr int kCouponDots = 7;
inline constexpr int kCouponDotSize = 6;

// A runtime image's card.
inline constexpr int kEggCardWidth = 160;
inline constexpr int kEggCardHeight = 240;

// A deployment package's card.
inline constexpr int kPackageCardWidth = 180;

// A processor node's chip: as wide as its name within these bounds.
inline constexpr int kNodeChipMaxWidth = 180;
inline constexpr int kNodeChipHeight = 40;

// A server card of the home list: the state strip along its left edge and the game's thumbnail.
inline constexpr int kServerStripWidth = 4;
inline constexpr int kServerThumbSize = 60;

// The game settings' save button.
inline constexpr int kSettingsSaveHeight = 44;

// Room under a sideways row of cards for its scrollbar (purchase cycles, processor nodes).
inline constexpr int kRowScrollbarRoom = 10;

// The check mark in a chosen card's corner (packages, coupons).
inline constexpr int kChoiceCheckSize = 18;

// The large icon of a page's empty or failed state.
inline constexpr int kStateIconSize = 48;

// A backup's or a database's card: its leading icon.
inline constexpr int kCardLeadIconSize = 32;
// The square of a manage page's icon button: a card's round actions, the file toolbar, the settings' search toggle.
inline constexpr int kActionButtonBox = 36;

// Room under the last card of the backups' and databases' lists, so the page's bottom bar covers none.
inline constexpr int kListBarRoom = 60;

// The spinner inside a launch setting's field or button while it saves.
inline constexpr int kInlineSpinnerSize = 14;

// A card's placeholder in the backups', ports' and databases' loading lists.
inline constexpr int kListCardPlaceholderHeight = 80;

// The dashboard's first row: the server's facts beside its console.
inline constexpr int kDashboardTopRowHeight = 280;

} // namespace kivo::cloud_metrics

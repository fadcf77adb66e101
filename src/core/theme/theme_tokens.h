#pragma once

#include <QColor>

namespace kivo {

// Feedback colours: toasts, badges, the window's close button.
struct StatusColors {
    QColor success;
    QColor warning;
    QColor error; // brighter than the scheme's error colour, for filled boxes and badges
    QColor info;
    QColor errorPressed;
};

// A drop shadow under a rounded box.
struct ShadowStyle {
    QColor color;
    qreal offsetY = 0;
    qreal blur = 0;
};

struct ShadowStyles {
    ShadowStyle toast;
    ShadowStyle popup;
    ShadowStyle dialog;   // a dialog over a barrier
    ShadowStyle floating; // an undimmed in-window dialog
    ShadowStyle bar;      // a bar floating over a page (the save bar)
    ShadowStyle card;     // a card on a transparent window (the preview card)
    ShadowStyle button;   // a filled button while hovered
    ShadowStyle control;  // a small knob or handle
    ShadowStyle raised;   // a panel raised over the content above it (the expanded chat editor)
};

// Dark layers laid over the window beneath a modal surface, lightest to darkest.
struct ScrimColors {
    QColor faint;     // a hover disc on a dark header
    QColor invite;    // the invitation prompt
    QColor panel;     // the settings panel
    QColor progress;  // the exit progress
    QColor dialog;    // dialogs
    QColor crop;      // outside the picture crop frame
    QColor busy;      // a busy cover over a dialog
    QColor coachMark; // the first-run tour
    QColor viewer;    // the picture viewer
    QColor store;     // over the store's backdrop picture, in every theme
};

// The captcha's card stays light whatever the theme.
struct CaptchaColors {
    QColor card;
    QColor handle; // the handle at rest
    QColor track;
    QColor trackBorder;
    QColor loading; // the picture area before its picture arrives
    QColor mutedText;
    QColor arrow; // the arrow on the resting handle
};

// The self-update screen keeps its dark look whatever the theme.
struct UpdateScreenColors {
    QColor background;
    QColor text;
    QColor secondaryText;
    QColor line;          // the release notes' border
    QColor gradientStart; // the brand gradient: logo glow and progress fill
    QColor gradientEnd;
    QColor closeIdle;
    QColor closeHover;
    QColor track; // the progress bar's empty part
    QColor scrollHandle;
};

// A picture in a rich-text document that is still loading or failed to load.
struct PicturePlaceholderColors {
    QColor fill;
    QColor icon;
    QColor text;
};

struct CornerRadii {
    qreal small = 4;  // tooltips, menu rows, fields
    qreal medium = 6; // buttons, inputs
    qreal large = 8;  // cards, toasts, popups
    qreal dialog = 12;
};

// The theme's tokens beyond the colour set: everything a widget would otherwise write as a literal.
// The wallet's fixed colours: prices, the QR code's modules and ground, the store's gradient title.
struct WalletColors {
    QColor price;
    QColor qrInk;
    QColor qrPaper;
    QColor gradientStart;
    QColor gradientEnd;
};

// The three roles a server template comes with, as the template step shows them.
struct TemplateRoleColors {
    QColor admin;
    QColor textAdmin;
    QColor voiceAdmin;
};

// A room member's latency to the owner, by band.
struct LatencyColors {
    QColor good;
    QColor fair; // also the relay mark
    QColor poor;
    QColor unreachable;
};

// The marks of the four theme choices on the appearance page.
struct ThemeChoiceColors {
    QColor dark;
    QColor light;
    QColor cartoon;
    QColor system;
};

struct ThemeTokens {
    StatusColors status;
    QColor onAccent;      // text and glyphs on primary, status and scrim fills
    QColor onAccentMuted; // secondary text on those fills
    QColor ink;           // dark text on an onAccent fill (the tour's button)
    QColor hero;          // the sign-in page's backdrop behind its picture
    QColor accentBlue;    // neutral blue glyphs (the preview window's message icons)
    QColor online;
    QColor offline;
    QColor roomOpen;   // a room's "allow join" mark and the player counter
    QColor roomClosed; // a room's "no join" mark and the room counter
    QColor roomKing;   // the owner's mark, border and owner actions
    LatencyColors latency;
    QColor previewBanner; // the banner of a server the member only previews
    QColor destructive;   // the server settings' deletion entry
    QColor overrideStop;  // a permission withheld by a group or channel override
    QColor overrideGrant; // a permission granted by a group or channel override
    QColor captionHover;  // the title bar's buttons
    QColor captionPressed;
    ScrimColors scrim;
    ShadowStyles shadow;
    CaptchaColors captcha;
    UpdateScreenColors updateScreen;
    PicturePlaceholderColors picturePlaceholder;
    CornerRadii radius;
    WalletColors wallet;
    TemplateRoleColors templateRoles;
    ThemeChoiceColors themeChoice;
};

} // namespace kivo

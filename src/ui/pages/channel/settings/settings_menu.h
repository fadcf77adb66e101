#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kivo {

struct ChannelPermission;

// One entry of a settings overlay's menu: its title is also the key of its page.
struct SettingsMenuEntry {
    QString title;
    QString permission;       // a server-wide power the entry needs; empty when none
    bool creatorOnly = false; // shown only to the server's creator
    bool deletion = false;    // runs a deletion instead of showing a page
    bool fixedRed = false;    // drawn in the fixed destructive red instead of the theme's error colour
};

struct SettingsMenuGroup {
    QString title;
    bool showTitle = true;
    QList<SettingsMenuEntry> entries;
};

// The fixed menus of the server, group and channel overlays.
struct SettingsMenus {
    static QList<SettingsMenuGroup> server();
    static QList<SettingsMenuGroup> group();
    static QList<SettingsMenuGroup> channel();
};

// Who is looking: the member's powers in the open server and ids for the creator test.
struct SettingsViewer {
    const std::optional<ChannelPermission> *permission = nullptr;
    std::optional<QString> userId;
    QString creatorUserId;
};

// Whether the viewer may see the entry; the screen's rule only, the server decides what is allowed.
bool isMenuEntryVisible(const SettingsMenuEntry &entry, const SettingsViewer &viewer);
// The groups with only their visible entries; groups left empty are dropped.
QList<SettingsMenuGroup> visibleMenu(const QList<SettingsMenuGroup> &menu, const SettingsViewer &viewer);
// The first visible entry that shows a page; empty when none.
QString firstPageTitle(const QList<SettingsMenuGroup> &menu, const SettingsViewer &viewer);

} // namespace kivo

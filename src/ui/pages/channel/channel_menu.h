#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace kivo {

class CustomContextMenu;

// One entry of a server's context or header menu.
struct ChannelMenuEntry {
    QString icon;
    QString text;
    std::function<void()> action;
    bool destructive = false;
    bool dividerBefore = false;
};

// The entries as menu rows; one disabled "无权限" row when none is left.
QList<QWidget *> buildChannelMenu(CustomContextMenu *menu, const QList<ChannelMenuEntry> &entries);

// Opens the invitation dialog of a server (its id and name) for a channel (empty: none open).
using ChannelInviteOpener =
    std::function<void(QWidget *context, QString channelId, QString channelName, QString channelSonId)>;

} // namespace kivo

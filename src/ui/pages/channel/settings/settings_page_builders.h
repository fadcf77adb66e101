#pragma once

#include "pages/channel/channel_services.h"

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace kivo {

// What the pages of the settings overlays are made from.
struct SettingsPageContext {
    ChannelServices services;
    QString channelId; // the server
    QString groupId;
    QString groupName;
    QString channelSonId;
    QString channelName;
};

// Makes the page of one menu entry.
using SettingsPageBuilder = std::function<QWidget *(const SettingsPageContext &context, QWidget *parent)>;

// The pages of every settings overlay by menu entry title, in one place.
const QHash<QString, SettingsPageBuilder> &settingsPageBuilders();

// The entry's page, or null when the table has none.
QWidget *buildSettingsPage(const QString &title, const SettingsPageContext &context, QWidget *parent);

} // namespace kivo

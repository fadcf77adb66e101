#pragma once

#include "pages/channel/settings/settings_action_menu.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <initializer_list>

namespace kivo::test {

// A permission reply naming the `known` server powers, on for those in `granted`, with no channel powers.
inline QJsonObject serverPowersReply(std::initializer_list<const char *> known, const QStringList &granted) {
    QJsonObject server;
    for (const char *key : known)
        server.insert(key, granted.contains(key));
    return {{"channelPowers", server}, {"channelSonPowers", QJsonObject{}}};
}

// The texts of a row's action menu, a disabled item marked "(off)".
inline QStringList menuTexts(const QList<SettingsMenuItem> &items) {
    QStringList out;
    for (const auto &item : items)
        out.append(item.text + (item.enabled ? "" : "(off)"));
    return out;
}

} // namespace kivo::test

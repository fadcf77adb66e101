#pragma once

#include "models/cloud/game_config_group.h"

#include <QList>
#include <QString>

namespace kivo {

// One setting found by the game settings' search, with the tab it lives in.
struct GameConfigSearchResult {
    int groupIndex = 0;
    cloud::GameConfigGroup group;
    cloud::GameConfigSetting setting;

    // The settings of every group, in tab and field order, whose title or else description contains the query
    // without regard to letter case; nothing for an empty query.
    static QList<GameConfigSearchResult> search(const QList<cloud::GameConfigGroup> &groups, const QString &query);
};

} // namespace kivo

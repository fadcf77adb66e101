#include "cloud_server/server_manage/game_settings/game_config_search.h"

namespace kivo {

QList<GameConfigSearchResult> GameConfigSearchResult::search(const QList<cloud::GameConfigGroup> &groups,
                                                             const QString &query) {
    QList<GameConfigSearchResult> results;
    if (query.isEmpty())
        return results;
    const QString needle = query.toLower();
    for (int i = 0; i < groups.size(); ++i)
        for (const auto &setting : groups[i].settings)
            if (setting.title.toLower().contains(needle) || setting.desc.toLower().contains(needle))
                results.append({i, groups[i], setting});
    return results;
}

} // namespace kivo

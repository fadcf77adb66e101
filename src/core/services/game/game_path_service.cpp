#include "services/game/game_path_service.h"

#include "services/preferences.h"

#include <QList>
#include <QVariant>

#include <stdexcept>

namespace kivo {

std::optional<GamePathSettings> GamePathService::getGamePathSettings(const QString &gameId) const {
    if (!m_preferences.contains(kPathPrefix + gameId))
        return std::nullopt;
    GamePathSettings settings;
    settings.exePath = m_preferences.string(kPathPrefix + gameId);
    if (m_preferences.contains(kArgsPrefix + gameId))
        settings.args = m_preferences.string(kArgsPrefix + gameId);
    return settings;
}

void GamePathService::saveGamePathSettings(const QString &gameId, const QString &exePath,
                                           const std::optional<QString> &args) {
    const QStringList keys{kPathPrefix + gameId, kArgsPrefix + gameId};
    QList<std::optional<QVariant>> before;
    for (const QString &key : keys)
        before.append(m_preferences.contains(key) ? std::optional(m_preferences.value(key)) : std::nullopt);

    m_preferences.setValue(keys[0], exePath);
    if (args)
        m_preferences.setValue(keys[1], *args);
    else
        m_preferences.remove(keys[1]);
    if (m_preferences.flush())
        return;
    // The unwritten values would otherwise stay in use and reach the disk with the next write of any setting.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (before[i])
            m_preferences.setValue(keys[i], *before[i]);
        else
            m_preferences.remove(keys[i]);
    }
    throw std::runtime_error("无法写入设置文件，游戏路径未保存");
}

QStringList GamePathService::splitArguments(const std::optional<QString> &args) {
    if (!args)
        return {};
    return args->split(QLatin1Char(' '));
}

} // namespace kivo

#include "services/game/game_path_service.h"

#include "services/preferences.h"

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
    m_preferences.setValue(kPathPrefix + gameId, exePath);
    if (args)
        m_preferences.setValue(kArgsPrefix + gameId, *args);
    else
        m_preferences.remove(kArgsPrefix + gameId);
    if (!m_preferences.flush())
        throw std::runtime_error("无法写入设置文件，游戏路径未保存");
}

QStringList GamePathService::splitArguments(const std::optional<QString> &args) {
    if (!args)
        return {};
    return args->split(QLatin1Char(' '));
}

} // namespace kivo

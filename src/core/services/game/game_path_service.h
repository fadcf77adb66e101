#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

class Preferences;

// The program that starts a game on this PC and the extra arguments it takes.
struct GamePathSettings {
    QString exePath;
    std::optional<QString> args;
};

// Keeps each game's program and arguments, per game id and for every member of this PC.
class GamePathService {
public:
    static inline const QString kPathPrefix = QStringLiteral("game_exe_path_");
    static inline const QString kArgsPrefix = QStringLiteral("game_args_");

    explicit GamePathService(Preferences &preferences) : m_preferences(preferences) {}

    // Nothing while no program is stored for the game.
    std::optional<GamePathSettings> getGamePathSettings(const QString &gameId) const;
    // Absent `args` removes the stored ones. Throws std::runtime_error when the store cannot be written.
    void saveGamePathSettings(const QString &gameId, const QString &exePath, const std::optional<QString> &args);

    // The arguments cut at every single blank, with no quoting: two blanks in a row give an empty argument.
    static QStringList splitArguments(const std::optional<QString> &args);

private:
    Preferences &m_preferences;
};

} // namespace kivo

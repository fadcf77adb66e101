#pragma once

#include <QString>

namespace kivo {

class Preferences;

// The room page's player view (true: the default view) kept between sessions.
class GameRoomPreferenceService {
public:
    static inline const QString kKey = QStringLiteral("game_room_view_mode");

    explicit GameRoomPreferenceService(Preferences &preferences) : m_preferences(preferences) {}

    // True when nothing was stored.
    bool loadViewMode() const;
    void saveViewMode(bool value);

private:
    Preferences &m_preferences;
};

} // namespace kivo

#pragma once

#include "models/game/game_room_info.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

class Preferences;

// What a share marker names: the room's share code and the random part of the marker.
struct InviteInfo {
    QString shareCode;
    QString randomStr;
};

// A read share marker, or the reason it cannot be read.
struct InviteParse {
    std::optional<InviteInfo> invite;
    QString problem;
};

// The room share text and its marker "::roomshare:<code>:<random>::", and the random part of the last
// marker this client made or accepted, so that neither is offered back to it.
class GameShareService {
public:
    static inline const QString kKey = QStringLiteral("last_share_random_str");
    static inline const QString kMarkerStart = QStringLiteral("::roomshare:");

    GameShareService(Preferences &preferences, QString downloadUrl);

    static const QStringList &slogans();

    QString downloadUrl() const { return m_downloadUrl; }
    void saveLastShareRandomStr(const QString &randomStr);
    std::optional<QString> loadLastShareRandomStr() const;

    // The seven lines of the share text, with the slogan at `sloganIndex`.
    QString shareText(const GameRoomInfo &room, const QString &randomStr, int sloganIndex) const;
    // The same with a slogan drawn at random.
    QString shareText(const GameRoomInfo &room, const QString &randomStr) const;
    static QString marker(const QString &shareCode, const QString &randomStr);
    // The marker on the text's last line.
    static InviteParse parseInviteText(const QString &text);

private:
    Preferences &m_preferences;
    QString m_downloadUrl;
};

} // namespace kivo

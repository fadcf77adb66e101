#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace kivo {

// Where a game announces its LAN worlds.
struct GameBroadcastConfig {
    quint16 port = 0;
    QString multicastAddress;
};

// A LAN world found in an announcement.
struct GamePacketParseResult {
    QString worldName;
    QString hostIp;
    int port = 0;
    bool operator==(const GamePacketParseResult &) const = default;
};

// The games whose announcements are relayed, keyed by game id in lower case.
QHash<QString, GameBroadcastConfig> gameBroadcastTable();

// The datagram as UTF-8 text; bytes that are not UTF-8 give an error text that no announcement matches.
QString formatPacketData(const QByteArray &bytes);

// The world of an announcement of game "1" ("[MOTD]name[/MOTD]" and "[AD]port[/AD]"), hosted at `hostIp`.
std::optional<GamePacketParseResult> parseGamePacket(const QString &gameId, const QString &text, const QString &hostIp);

// The room chat's system line of a found world, as compact Delta JSON text; equal worlds give equal texts.
QString worldMessage(const GamePacketParseResult &world);

} // namespace kivo

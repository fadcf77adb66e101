#pragma once

#include <QString>

// Ids the cloud areas of the development server share: the catalogue lists them, the demo servers
// run them, orders name them.
namespace kivo::dev::cloud {

// The demo account (user 10001) rents the demo servers; the second demo account (phone 13800138001) rents none.
inline const QString kDemoUserId = QStringLiteral("10001");

// Games (nests) and their deployment packages (eggs).
inline constexpr int kBlockWorldNest = 1;
inline constexpr int kBlockWorldVanillaEgg = 101;
inline constexpr int kBlockWorldModdedEgg = 102; // deployed from a mod pack; offers several runtime images
inline constexpr int kTerraNest = 2;
inline constexpr int kTerraEgg = 201;
inline constexpr int kWildNest = 3;
inline constexpr int kWildEgg = 301;

// Processor nodes: purchase offers both; upgrades stay on the server's own node. The catalogue lists nodes by
// integer id and the pages match a server's "nodeId" against that id's decimal text.
inline const QString kEastNode = QStringLiteral("11");
inline const QString kSouthNode = QStringLiteral("12");

// Mod packs of the block-world game: "integration-1" .. "integration-23".
inline constexpr int kModPackCount = 23;
inline QString modPackId(int n) { return QStringLiteral("integration-%1").arg(n); }

} // namespace kivo::dev::cloud

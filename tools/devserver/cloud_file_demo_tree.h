#pragma once

#include <QString>

namespace kivo::dev::cloud {

// Fills a new server folder with what a game server's files look like: settings, logs, a world, plugins, an
// archive, a picture and an empty file.
void writeDemoFileTree(const QString &folder);
// The demo's "crowded" folder gets its 10,000 files the first time it is listed empty.
void fillCrowdedFolder(const QString &folder);

} // namespace kivo::dev::cloud

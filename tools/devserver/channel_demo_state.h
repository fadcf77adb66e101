#pragma once

#include <QJsonArray>
#include <memory>

namespace kivo::dev {

// The demo servers with their groups and channels: the server routes fill it, the settings routes
// rename and delete in it, so every screen reads the same servers.
inline std::shared_ptr<QJsonArray> channelDemoServers() {
    static const auto servers = std::make_shared<QJsonArray>();
    return servers;
}

} // namespace kivo::dev

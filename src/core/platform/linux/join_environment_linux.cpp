#include "platform/join_environment.h"

namespace kivo::platform {

namespace {

// The node stand-in needs no rights and no firewall rule here.
class LinuxJoinEnvironment final : public JoinEnvironment {
public:
    bool isElevated() override { return true; }
    bool restartElevated() override { return false; }
    bool firewallBlocksRoomNetwork() override { return false; }
    QCoro::Task<bool> allowRoomNetwork() override { co_return true; }
};

} // namespace

JoinEnvironment &JoinEnvironment::system() {
    static LinuxJoinEnvironment environment;
    return environment;
}

} // namespace kivo::platform

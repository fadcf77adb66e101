#include "game_room_state.h"

namespace kivo::dev {

namespace {

// Ties the state's lifetime to its server.
class RoomStateHolder : public QObject {
public:
    using QObject::QObject;
    std::shared_ptr<RoomState> state = std::make_shared<RoomState>();
};

} // namespace

std::shared_ptr<RoomState> sharedRoomState(test::FakeApiServer &server) {
    for (QObject *child : server.children())
        if (auto *holder = dynamic_cast<RoomStateHolder *>(child))
            return holder->state;
    return (new RoomStateHolder(&server))->state;
}

} // namespace kivo::dev

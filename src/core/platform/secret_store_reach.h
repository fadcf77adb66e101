#pragma once

namespace kivo::platform {

// False when the platform's protected secret store certainly cannot answer, so the client does not ask it: on
// Linux asking costs a library search and a bus connection attempt before it fails, at every start.
bool secretStoreReachable();

} // namespace kivo::platform

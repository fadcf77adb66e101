#include "platform/secret_store_reach.h"

namespace kivo::platform {

// The Credential Manager is always there to ask.
bool secretStoreReachable() { return true; }

} // namespace kivo::platform

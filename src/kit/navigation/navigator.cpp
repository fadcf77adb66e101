#include "navigation/navigator.h"

namespace kivo {

namespace {
Navigator *g_navigator = nullptr;
}

void Navigator::install(Navigator *navigator) { g_navigator = navigator; }

Navigator *Navigator::current() { return g_navigator; }

} // namespace kivo

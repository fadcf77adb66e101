#pragma once

#include "controls/outline_button.h"

namespace kivo::cloud {

// The rented server's power and console buttons are the kit's outlined buttons.
using HoverButton = OutlineButton;

} // namespace kivo::cloud

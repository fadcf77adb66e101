#pragma once

namespace kivo::theme {

// The highlight of a LAN world's address in the room chat, written into the message as ARGB texts.
inline constexpr const char *kWorldAddressBackground = "#FF424242";
inline constexpr const char *kWorldAddressColour = "#FFFF9100";

} // namespace kivo::theme

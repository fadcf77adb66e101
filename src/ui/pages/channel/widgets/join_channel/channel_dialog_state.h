#pragma once

namespace kivo {

// The steps of the create-or-join dialog.
enum class ChannelDialogState { initial, selectTemplate, join, create };

} // namespace kivo

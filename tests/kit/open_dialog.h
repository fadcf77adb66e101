#pragma once

#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"

namespace kivo::test {

// The first dialog of type T open over host, one that is still fading out included.
template <typename T> T *anyOpenDialog(const OverlayHost *host) {
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(host))
        if (auto *found = qobject_cast<T *>(dialog))
            return found;
    return nullptr;
}

// The first dialog of type T open over host that is not closing.
template <typename T> T *liveDialog(const OverlayHost *host) {
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(host))
        if (auto *found = qobject_cast<T *>(dialog); found && !found->isClosing())
            return found;
    return nullptr;
}

} // namespace kivo::test

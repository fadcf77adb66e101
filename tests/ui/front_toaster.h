#pragma once

#include "services/toasts.h"
#include "toasts/toaster.h"

namespace kivo::test {

// Hands a screen's toasts to the core's Toasts front, where a test's RecordingToasts collects them (and,
// once a toast manager is installed, shows them).
class FrontToaster : public Toaster {
public:
    void showToast(ToastType type, const QString &text) override { Toasts::show(type, text); }
};

} // namespace kivo::test

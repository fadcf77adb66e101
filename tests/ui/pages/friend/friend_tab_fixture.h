#pragma once

#include "kit/kit_fixture.h"
#include "kit/open_dialog.h"
#include "ui/frame/menu/menu_fixture.h"

#include "dialogs/overlay_dialog.h"

#include <QPointer>

namespace kivo::test {

// A signed-in member, a window with its overlay host, and one friend tab page inside it.
template <typename Page> struct FriendTabFixture {
    SignedInFixture signedIn;
    std::unique_ptr<KitWindow> kit;
    QPointer<Page> page;

    FakeApiServer &server() { return signedIn.server; }
    ApiService &api() { return signedIn.core().api; }

    void setUp() { signedIn.setUp(); }
    void init() {
        signedIn.signIn();
        kit = std::make_unique<KitWindow>();
    }
    void cleanup() {
        delete page;
        kit.reset();
        signedIn.server.clearRequests();
        signedIn.reset();
    }
    void tearDown() { signedIn.tearDown(); }

    // The open dialog of that type that is not closing, if any.
    template <typename T = OverlayDialog> T *openDialog() const { return liveDialog<T>(kit->host); }
};

} // namespace kivo::test

#pragma once

#include "pages/friend/session_item_page.h"
#include "services/picture_upload.h"
#include "ui/frame/menu/menu_fixture.h"

namespace kivo::test {

// A conversation page's services from the signed-in fixture, as the friend area hands them over.
inline SessionItemPage::Services sessionPageServices(SignedInFixture &fixture) {
    CoreServices &core = fixture.core();
    return SessionItemPage::Services{FriendSessionApi(core.api, core.friendSessions),
                                     FriendRecordApi(core.api),
                                     SessionItemService(FriendRecordApi(core.api),
                                                        serverPictureUpload(core.api, fixture.services().toaster),
                                                        core.user),
                                     core.webSocket,
                                     core.preferences,
                                     fixture.services().images};
}

} // namespace kivo::test

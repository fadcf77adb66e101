// The body a web page posts to the local invitation server.
#include "fuzz_support.h"
#include "models/channel/channel_invite_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto body = kivo::fuzz::jsonObject(kivo::fuzz::bytes(data, size));
    if (!body)
        return 0;
    kivo::fuzz::tolerate([&] {
        const auto info = kivo::ChannelInviteInfo::fromJson(*body);
        (void)info.toJson();
    });
    return 0;
}

// What answers the invitation page's hand-over on the local port: any program may listen there. The first two
// bytes are the HTTP status.
#include "fuzz_support.h"
#include "services/local/http_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const int status = data[0] << 8 | data[1];
    (void)kivo::HttpService::answerTakesInvitation(status, kivo::fuzz::bytes(data + 2, size - 2));
    return 0;
}

// The REST reply envelope, as it arrives from the network, and the version check that reads its own.
#include "api/sys/sys_version_api.h"
#include "fuzz_support.h"
#include "services/api_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body = kivo::fuzz::bytes(data, size);
    kivo::fuzz::tolerate([&] {
        int status = 0;
        const QJsonValue value = kivo::ApiService::unwrapEnvelope(body, &status);
        (void)value.type();
    });
    kivo::fuzz::tolerate([&] {
        const kivo::VersionCheckResult result = kivo::SysVersionApi::readCheckReply(body);
        (void)result.toJson();
    });
    return 0;
}

#include "cloud_file_api.h"
#include "dev_context.h"

// The rented servers' file trees. Ownership is the server area's to say: until it has said, no server's files
// are anyone's.
KIVO_DEV_ROUTES(cloud_files) {
    kivo::dev::cloud::CloudFileAccess access{
        [&context](const kivo::test::RecordedRequest &request) { return context.userIdOf(request); },
        [&context](const QString &userId, const QString &serverId) {
            return context.ownsServer && context.ownsServer(userId, serverId);
        }};
    auto *files = new kivo::dev::cloud::CloudFileApi(context.server, std::move(access), &context.server);
    // A few seconds, as a real unpacking takes, so the waiting dialog is seen.
    files->setDecompressDelayMs(3000);
}

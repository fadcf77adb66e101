// The signed-in user's record as stored in the preferences ("user_info"), read back at start: a file on disk that
// anything with the user's rights may have changed. A record that reads is the user the session then holds.
#include "fuzz_support.h"
#include "services/api_service.h"
#include "services/memory_secret_backend.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

struct StoredUserSession {
    QTemporaryDir folder;
    kivo::Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    kivo::ApiService api{QStringLiteral("http://127.0.0.1:9/api")};
    kivo::SecretStore secrets{std::make_unique<kivo::MemorySecretBackend>()};
};

StoredUserSession *storedUserSession = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    static StoredUserSession session;
    storedUserSession = &session;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StoredUserSession &session = *storedUserSession;
    session.preferences.setValue(QStringLiteral("user_info"), QString::fromUtf8(kivo::fuzz::bytes(data, size)));
    // A session of its own per input: the user it reads is cached for the session's life.
    kivo::UserService users(session.api, session.secrets, session.preferences);
    if (const auto user = users.getCurrentUser()) {
        (void)user->toJson();
        (void)users.getUserId();
    }
    return 0;
}

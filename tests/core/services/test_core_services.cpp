#include "fake_api_server.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/core_services.h"
#include "services/memory_secret_backend.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The one set of core services start-up owns.
class TestCoreServices : public QObject {
    Q_OBJECT

private slots:
    // A request still running when the services go must end while the service that asked still exists:
    // its caller resumes with the failure and must not find itself destroyed.
    void requestInFlightEndsBeforeItsCallerGoes() {
        FakeApiServer server;
        QVERIFY(server.listen());
        server.setReply("GET", "/channel/getChannelList", FakeReply::silence());
        QTemporaryDir dir;
        CoreServiceOptions options;
        options.apiBaseUrl = server.baseUrl();
        options.webSocketUrl = server.wsUrl();
        options.preferencesFile = dir.filePath(QStringLiteral("prefs.ini"));
        options.secretBackend = std::make_unique<MemorySecretBackend>();
        auto core = std::make_unique<CoreServices>(std::move(options));
        const QJsonObject user{{"id", "10001"}, {"phone", "13800138000"}, {"nickname", "n"}};
        await(core->user.saveUserInfo(QJsonObject{{"user", user}, {"token", "tok"}}));
        bool finished = false;
        auto loading = [](ChannelProvider *channels, bool *finished) -> QCoro::Task<void> {
            try {
                co_await channels->loadChannels();
            } catch (const std::exception &) {
            }
            *finished = true;
        }(&core->channels, &finished);
        QTRY_COMPARE(server.requestCount("/channel/getChannelList"), 1);
        QVERIFY(core->channels.isLoading());
        core.reset(); // the sanitizers report a provider resumed after its destruction
        QVERIFY(finished);
    }
};

KIVO_TEST(TestCoreServices)
#include "test_core_services.moc"

#include "log_capture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/keychain_secret_backend.h"
#include "services/memory_secret_backend.h"
#include "services/secret_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include "platform/linux/session_bus.h"
#endif

using namespace kivo;
using namespace kivo::test;

namespace {
const QString kSecret = QStringLiteral("s3cret-value-9d1c");

// A backend that fails every call the way it is told to.
class FailingBackend : public SecretBackend {
public:
    explicit FailingBackend(bool unavailable) : m_unavailable(unavailable) {}
    QCoro::Task<std::optional<QString>> read(QString) override {
        ++calls;
        fail();
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString) override {
        ++calls;
        fail();
        co_return;
    }
    QCoro::Task<void> remove(QString) override {
        ++calls;
        fail();
        co_return;
    }
    int calls = 0;

private:
    void fail() {
        if (m_unavailable)
            throw SecretStoreUnavailable(QStringLiteral("no keyring"));
        throw SecretStoreError(QStringLiteral("access denied"));
    }
    bool m_unavailable;
};
#ifdef Q_OS_LINUX
// Sets environment variables (nothing: unset) for its lifetime and puts the old values back.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::initializer_list<std::pair<const char *, std::optional<QByteArray>>> values) {
        for (const auto &[name, value] : values) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            set(name, value);
        }
    }
    ~EnvironmentOverride() {
        for (const auto &[name, value] : m_saved)
            set(name, value);
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    static void set(const char *name, const std::optional<QByteArray> &value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};
#endif
} // namespace

class TestSecretStore : public QObject {
    Q_OBJECT
private slots:
#ifdef Q_OS_LINUX
    // The session bus is looked for where the D-Bus library looks; only when none can be is the keyring skipped.
    void aSessionBusIsLookedForLikeDBusDoes_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("busSocket");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("nothing") << "" << false << "" << false;
        QTest::newRow("blank address") << "  " << false << "" << false;
        QTest::newRow("address") << "unix:path=/run/user/1000/bus" << false << "" << true;
        QTest::newRow("runtime folder bus") << "" << true << "" << true;
        QTest::newRow("X display to launch one") << "" << false << ":0" << true;
    }
    void aSessionBusIsLookedForLikeDBusDoes() {
        QFETCH(QString, address);
        QFETCH(bool, busSocket);
        QFETCH(QString, display);
        QFETCH(bool, reachable);
        QTemporaryDir runtime;
        if (busSocket) {
            QFile bus(QDir(runtime.path()).filePath("bus"));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        QCOMPARE(kivo::platform::sessionBusMayBeReached(address, runtime.path(), display), reachable);
        QCOMPARE(kivo::platform::sessionBusMayBeReached(address, QString(), display), reachable && !busSocket);
    }

    // With no session bus the keyring is not asked: the answer (unavailable) comes at once, without waiting on
    // the event loop, and the session stays in memory for the run as with any missing keyring.
    void withoutASessionBusTheKeyringIsNotAsked() {
        QTemporaryDir runtime;
        const EnvironmentOverride noBus({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                         {"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()},
                                         {"DISPLAY", std::nullopt}});
        LogCapture log;
        SecretStore store(std::make_unique<KeychainSecretBackend>(QStringLiteral("KivoTest")));
        auto reading = store.read("k");
        QVERIFY(reading.isReady());
        QCOMPARE(await(std::move(reading)), std::optional<QString>());
        QVERIFY(log.contains(QStringLiteral("没有可连接的会话总线")));
        await(store.write("k", kSecret));
        QCOMPARE(await(store.read("k")), std::optional<QString>(kSecret));
    }
#endif

    void memoryRoundTrip() {
        SecretStore store(std::make_unique<MemorySecretBackend>());
        QCOMPARE(await(store.read("k")), std::optional<QString>());
        await(store.write("k", kSecret));
        QCOMPARE(await(store.read("k")), std::optional<QString>(kSecret));
        await(store.write("k", QString()));
        QCOMPARE(await(store.read("k")), std::optional<QString>(QString()));
        await(store.remove("k"));
        await(store.remove("k"));
        QCOMPARE(await(store.read("k")), std::optional<QString>());
    }

    void withoutKeyringSecretsStayInMemoryForTheRun() {
        auto backend = std::make_unique<FailingBackend>(true);
        auto *failing = backend.get();
        SecretStore store(std::move(backend));
        LogCapture log;
        await(store.write("user_token", kSecret));
        QVERIFY(store.usesMemoryFallback());
        QVERIFY(log.contains(QStringLiteral("系统密钥环不可用")));
        QVERIFY(!log.contains(kSecret));
        QCOMPARE(await(store.read("user_token")), std::optional<QString>(kSecret));
        await(store.remove("user_token"));
        QCOMPARE(await(store.read("user_token")), std::optional<QString>());
        QCOMPARE(failing->calls, 1); // the keyring is not asked again during the run
    }

    void aRefusingKeyringFailsTheCall() {
        SecretStore store(std::make_unique<FailingBackend>(false));
        QCOMPARE(awaitFailure<SecretStoreError>(store.write("user_token", kSecret)), QStringLiteral("access denied"));
        QVERIFY(!store.usesMemoryFallback());
    }
};

KIVO_TEST(TestSecretStore)
#include "test_secret_store.moc"

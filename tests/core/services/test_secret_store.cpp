#include "log_capture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/memory_secret_backend.h"
#include "services/secret_store.h"

#include <QTest>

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
} // namespace

class TestSecretStore : public QObject {
    Q_OBJECT
private slots:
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

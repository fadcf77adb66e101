#include "test_registry.h"

#include "utils/start_detached.h"

#include <QTest>
#include <stdexcept>

#include <qcoro/qcorotimer.h>

using namespace kivo;

namespace {
enum Ending { value, throwsAtOnce, throwsAfterWaiting };

// Sets *ended as its last step, also right before it throws.
QCoro::Task<int> work(int ending, bool *ended) {
    if (ending == Ending::throwsAtOnce) {
        *ended = true;
        throw std::runtime_error("boom");
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    *ended = true;
    if (ending == Ending::throwsAfterWaiting)
        throw std::runtime_error("boom later");
    co_return 1;
}
} // namespace

class TestStartDetached : public QObject {
    Q_OBJECT

private slots:
    void runsToItsEndAndLogsAFailure_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("logged");
        QTest::newRow("finishes") << int(Ending::value) << QString();
        QTest::newRow("throws before its first wait") << int(Ending::throwsAtOnce) << "detached task failed: boom";
        QTest::newRow("throws after waiting") << int(Ending::throwsAfterWaiting) << "detached task failed: boom later";
    }

    void runsToItsEndAndLogsAFailure() {
        QFETCH(int, ending);
        QFETCH(QString, logged);
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, logged.toUtf8().constData());
        bool ended = false;
        startDetached(work(ending, &ended));
        // The task outlives the call that started it; a failure is logged as it ends.
        QTRY_VERIFY(ended);
    }
};

KIVO_TEST(TestStartDetached)
#include "test_start_detached.moc"

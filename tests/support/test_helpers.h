#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QTest>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo::test {

// A path under the build folder of the running test binary (which lives in <build>/tests): screenshots and
// galleries go here. Taken at run time, not baked in at compile time, so clones of the tree share compiled tests.
inline QString buildPath(const QString &relative) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
}

// The node program's stand-in, built beside the client.
inline QString fakeNodePath() { return buildPath(QStringLiteral("../assets/zerotier/kivo-network")); }

// Runs a task to its end on a nested event loop. Unlike QCoro::waitFor (which never returns when
// the task throws) the task's exception is rethrown here.
template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 60000) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [] { qFatal("await: the task did not finish in time"); });
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<void> task, int timeoutMs = 60000) {
    auto wrapped = [](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await t;
        co_return true;
    };
    await<bool>(wrapped(std::move(task)), timeoutMs);
}

// Follows a task to its end without waiting for it: `ended` turns true once it has ended, also when its owner's end
// ended it where it waited (a task held by a test and never awaited would never read as ready then).
inline QCoro::Task<void> watchEnd(QCoro::Task<void> task, std::shared_ptr<bool> ended) {
    try {
        co_await task;
    } catch (...) {
    }
    *ended = true;
}

// Runs a task that must fail and returns the exception's text; nothing when it did not fail.
template <typename Exception = std::exception, typename T> std::optional<QString> awaitFailure(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// A picture of one colour as PNG bytes, for a fake server to serve.
inline QByteArray pngBytes(QSize size, const QColor &color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace kivo::test

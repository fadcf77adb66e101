#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <optional>

namespace kivo::test {

// The development server from the build tree, on a free loopback port, for the life of a test class.
class DevServerProcess {
public:
    ~DevServerProcess() { stop(); }

    static QString program() { return QCoreApplication::applicationDirPath() + "/../tools/devserver/kivo-devserver"; }
    static bool isBuilt() { return QFileInfo::exists(program()); }

    // The origin it listens on, or empty when it did not start within 20 s. With `now`, the server's clock
    // starts there and runs on: its demo data is dated alike whenever the test runs.
    QString start(const std::optional<QDateTime> &now = std::nullopt) {
        QStringList arguments{"--port", "0"};
        if (now)
            arguments << "--now" << now->toString(Qt::ISODateWithMs);
        m_process.start(program(), arguments);
        if (!m_process.waitForStarted())
            return {};
        static const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QByteArray output;
        QRegularExpressionMatch match;
        const bool started = QTest::qWaitFor(
            [&] {
                output += m_process.readAllStandardOutput();
                match = listening.match(QString::fromUtf8(output));
                return match.hasMatch();
            },
            20000);
        return started ? match.captured(1) : QString();
    }
    // What the server wrote to its console since the last call (the development SMS codes go there).
    QString readOutput() { return QString::fromUtf8(m_process.readAllStandardOutput()); }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
};

} // namespace kivo::test

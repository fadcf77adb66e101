#include "utils/network_utils.h"

#include "platform/ping_runner.h"

#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>
#include <cmath>

namespace kivo {

namespace {
platform::PingRunner *g_runner = nullptr;

platform::PingRunner &runner() { return g_runner ? *g_runner : platform::PingRunner::system(); }

bool isHostName(const QString &name) {
    // RFC 1123 labels: letters, digits and inner hyphens, at most 63 characters each.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    QString host = name;
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (const QString &part : host.split(QLatin1Char('.'))) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}
} // namespace

void NetworkUtils::setPingRunner(platform::PingRunner *r) { g_runner = r; }

bool NetworkUtils::isPingableAddress(const QString &address) {
    if (address.isEmpty() || address.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    QHostAddress literal;
    if (literal.setAddress(address))
        return true;
    return isHostName(address);
}

int NetworkUtils::parsePingOutput(const QString &output) {
    static const QRegularExpression windows(QStringLiteral("(?:time|时间|時間)[=<](\\d+)ms"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = windows.match(output); m.hasMatch()) {
        bool ok = false;
        const int ms = m.captured(1).toInt(&ok);
        if (!ok)
            return -1;
        return ms == 0 && output.contains(QLatin1String("<1ms")) ? 1 : ms;
    }
    // iputils prints fractions and a blank: "time=0.045 ms". Under a millisecond counts as 1, like "<1ms".
    static const QRegularExpression iputils(QStringLiteral("time=(\\d+(?:\\.\\d+)?) ms"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = iputils.match(output); m.hasMatch()) {
        bool ok = false;
        const double ms = m.captured(1).toDouble(&ok);
        if (!ok || !std::isfinite(ms) || ms > 1e9)
            return -1;
        return qMax(1, static_cast<int>(std::lround(ms)));
    }
    return -1;
}

QCoro::Task<int> NetworkUtils::pingIp(QString address) {
    if (!isPingableAddress(address))
        co_return -1;
    auto pinging = runner().ping(address);
    const platform::PingOutcome outcome = co_await pinging;
    if (!outcome.started) {
        qDebug().noquote() << QStringLiteral("ping 错误: ") + outcome.error;
        co_return -1;
    }
    if (outcome.exitCode != 0)
        co_return -1;
    co_return parsePingOutput(outcome.output);
}

bool NetworkUtils::isOpenableLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

} // namespace kivo

#include "services/cloud_server/cloud_console_demand.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kivo {

CloudConsoleDemand::CloudConsoleDemand(QObject *parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, &CloudConsoleDemand::onTimer);
    m_clock.start();
}

void CloudConsoleDemand::setRetryPolicy(RetryPolicy policy) {
    // A wait of at least a millisecond: a failure is never asked again in the turn it failed in.
    policy.firstMs = qMax(1, policy.firstMs);
    policy.mostMs = qMax(policy.firstMs, policy.mostMs);
    m_retry = policy;
}

void CloudConsoleDemand::show(const QObject *viewer, const QString &serverId) {
    if (!viewer)
        return;
    auto it = m_viewers.find(viewer);
    if (it == m_viewers.end()) {
        if (serverId.isEmpty())
            return;
        QObject::connect(viewer, &QObject::destroyed, this, [this, viewer] {
            show(viewer, {});
            m_viewers.remove(viewer);
        });
        it = m_viewers.insert(viewer, QString());
    }
    if (*it == serverId)
        return;
    QString gone;
    if (!it->isEmpty()) {
        const QString before = *it;
        if (--m_shown[before] <= 0) {
            m_shown.remove(before);
            gone = before;
        }
        m_lastShown.insert(before, ++m_showCount);
    }
    *it = serverId;
    if (!gone.isEmpty() && gone != serverId)
        emit unshown(gone);
    if (serverId.isEmpty())
        return;
    ++m_shown[serverId];
    m_lastShown.insert(serverId, ++m_showCount);
    emit wanted();
}

QStringList CloudConsoleDemand::shownServers() const {
    QList<std::pair<quint64, QString>> shown;
    shown.reserve(m_shown.size());
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        shown.append({m_lastShown.value(it.key()), it.key()});
    std::sort(shown.begin(), shown.end());
    QStringList out;
    out.reserve(shown.size());
    for (const auto &[at, id] : std::as_const(shown))
        out.append(id);
    return out;
}

bool CloudConsoleDemand::noteFailure(const QString &serverId, const QString &failure) {
    Failures &failures = m_failures[serverId];
    if (failures.last == failure)
        return false;
    failures.last = failure;
    return true;
}

void CloudConsoleDemand::noteSuccess(const QString &serverId) {
    if (const auto it = m_failures.find(serverId); it != m_failures.end())
        it->last.clear();
    m_logged.removeIf([&serverId](const auto &logged) { return logged.value() == serverId; });
}

void CloudConsoleDemand::retryLater(const QString &serverId, bool wasSteady) {
    Failures &failures = m_failures[serverId];
    if (wasSteady)
        failures.inARow = 0;
    const int doublings = qMin(failures.inARow, 30);
    ++failures.inARow;
    const qint64 wait = qMin(qint64(m_retry.firstMs) << doublings, qint64(m_retry.mostMs));
    failures.retryAt = m_clock.elapsed() + wait;
    m_waiting.insert(serverId);
    armTimer();
}

void CloudConsoleDemand::dropWaits() {
    for (const QString &id : std::as_const(m_waiting))
        if (const auto it = m_failures.find(id); it != m_failures.end())
            it->retryAt = -1;
    m_waiting.clear();
    m_timer.stop();
}

void CloudConsoleDemand::keepOnly(const std::function<bool(const QString &)> &listed) {
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = listed(it.key()) ? std::next(it) : m_failures.erase(it);
    for (auto it = m_waiting.begin(); it != m_waiting.end();)
        it = listed(*it) ? std::next(it) : m_waiting.erase(it);
    // Shown servers stay: a page may show a server before the list that holds it arrives.
    for (auto it = m_lastShown.begin(); it != m_lastShown.end();)
        it = listed(it.key()) || m_shown.contains(it.key()) ? std::next(it) : m_lastShown.erase(it);
    armTimer();
}

bool CloudConsoleDemand::firstTimeLogged(const QString &serverId, const QString &line) {
    if (m_logged.contains(line))
        return false;
    if (m_logged.size() >= kMaxLoggedFailures)
        m_logged.clear();
    m_logged.insert(line, serverId);
    return true;
}

void CloudConsoleDemand::armTimer() {
    qint64 first = -1;
    for (const QString &id : std::as_const(m_waiting)) {
        const qint64 at = m_failures.value(id).retryAt;
        if (first < 0 || at < first)
            first = at;
    }
    if (first < 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(qBound(qint64(0), first - m_clock.elapsed(), qint64(std::numeric_limits<int>::max()))));
}

void CloudConsoleDemand::onTimer() {
    const qint64 now = m_clock.elapsed();
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const auto failures = m_failures.find(*it);
        if (failures == m_failures.end() || failures->retryAt <= now) {
            if (failures != m_failures.end())
                failures->retryAt = -1;
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    armTimer();
    emit wanted();
}

} // namespace kivo

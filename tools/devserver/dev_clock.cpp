#include "dev_clock.h"

#include <QElapsedTimer>
#include <optional>

namespace kivo::dev {

namespace {
struct FixedStart {
    QDateTime start;
    QElapsedTimer since;
};
std::optional<FixedStart> &fixedStart() {
    static std::optional<FixedStart> start;
    return start;
}
} // namespace

QDateTime serverNow() {
    const std::optional<FixedStart> &fixed = fixedStart();
    return fixed ? fixed->start.addMSecs(fixed->since.elapsed()) : QDateTime::currentDateTime();
}

bool startClockAt(const QString &isoText) {
    const QDateTime start = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    if (!start.isValid())
        return false;
    FixedStart fixed{start, {}};
    fixed.since.start();
    fixedStart() = fixed;
    return true;
}

} // namespace kivo::dev

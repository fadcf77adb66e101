#pragma once

#include <QDateTime>
#include <QString>

namespace kivo::dev {

// The development server's "now", which dates its demo data and what it stores: the system clock, or a start
// given at launch (--now) running on from there, so a test sees the same days and hours whenever it runs.
// Times keep the start's zone: a start with an offset dates everything with that offset.
QDateTime serverNow();
// False when the text is no ISO-8601 date and time.
bool startClockAt(const QString &isoText);

} // namespace kivo::dev

#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <stdexcept>

namespace kivo {

// Thrown when a date text does not parse.
class DateFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Relative and absolute date texts, in local time.
class DateFormatter {
public:
    // "刚刚", "N分钟前", "N小时前" today; "昨天", "前天"; then "MM-dd" this year, else "yyyy-MM-dd".
    static QString getTimelineDate(const QDateTime &time);
    // Within a day: "刚刚", "N分钟前", "N小时前" (future times read "刚刚"); older: "MM-dd".
    static QString getMessageListTime(const QDateTime &time);
    static QString formatYMD(const QDateTime &time);
    // ISO-8601 text as "yyyy-MM-dd HH:mm:ss": UTC when the text names UTC or an offset, else local.
    // Throws DateFormatError when the text does not parse.
    static QString formatYMD_HMS(const QString &isoText);
    // As formatYMD_HMS, but a text that does not parse is returned as it came: one bad time in a list
    // shows as such instead of failing the whole list.
    static QString formatYMD_HMSOrText(const QString &isoText);
    // "1天 2小时 3分钟 4 秒"; zero days, hours and minutes are left out, seconds always shown.
    static QString formatDuration(qint64 milliseconds);
    // "1天2小时3分钟"; zero days and hours left out; minutes when non-zero or nothing else is shown.
    static QString formatProcessDuration(qint64 milliseconds);

    // Tests fix "now"; an empty function restores the system clock.
    static void setClock(std::function<QDateTime()> clock);
};

} // namespace kivo

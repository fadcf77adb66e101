#include "utils/date_formatter.h"

namespace kivo {

namespace {
std::function<QDateTime()> g_clock;

QDateTime now() { return g_clock ? g_clock().toLocalTime() : QDateTime::currentDateTime(); }

// "N小时前", "N分钟前" or "刚刚" for an elapsed time under a day; negative counts as none.
QString recentText(qint64 elapsedMs) {
    const qint64 hours = elapsedMs / 3'600'000;
    if (hours >= 1)
        return QStringLiteral("%1小时前").arg(hours);
    const qint64 minutes = elapsedMs / 60'000;
    if (minutes >= 1)
        return QStringLiteral("%1分钟前").arg(minutes);
    return QStringLiteral("刚刚");
}
} // namespace

void DateFormatter::setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

QString DateFormatter::getTimelineDate(const QDateTime &time) {
    const QDateTime current = now();
    const QDateTime local = time.toLocalTime();
    const qint64 days = local.date().daysTo(current.date());
    if (days == 0)
        return recentText(local.msecsTo(current));
    if (days == 1)
        return QStringLiteral("昨天");
    if (days == 2)
        return QStringLiteral("前天");
    if (local.date().year() == current.date().year())
        return local.toString(QStringLiteral("MM-dd"));
    return local.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateFormatter::getMessageListTime(const QDateTime &time) {
    const QDateTime local = time.toLocalTime();
    const qint64 elapsed = local.msecsTo(now());
    if (elapsed < 86'400'000)
        return recentText(elapsed);
    return local.toString(QStringLiteral("MM-dd"));
}

QString DateFormatter::formatYMD(const QDateTime &time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateFormatter::formatYMD_HMS(const QString &isoText) {
    const QString text = isoText.trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        // A date without a time is midnight local time.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            parsed = date.startOfDay();
    }
    if (!parsed.isValid())
        throw DateFormatError("invalid date: " + isoText.toStdString());
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toUTC();
    return parsed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateFormatter::formatYMD_HMSOrText(const QString &isoText) {
    try {
        return formatYMD_HMS(isoText);
    } catch (const DateFormatError &) {
        return isoText;
    }
}

QString DateFormatter::formatDuration(qint64 milliseconds) {
    const qint64 seconds = milliseconds / 1000;
    const qint64 days = seconds / 86'400;
    const qint64 hours = seconds / 3'600 % 24;
    const qint64 minutes = seconds / 60 % 60;
    QString text;
    if (days != 0)
        text += QStringLiteral("%1天 ").arg(days);
    if (hours != 0)
        text += QStringLiteral("%1小时 ").arg(hours);
    if (minutes != 0)
        text += QStringLiteral("%1分钟 ").arg(minutes);
    text += QStringLiteral("%1 秒").arg(seconds % 60);
    return text;
}

QString DateFormatter::formatProcessDuration(qint64 milliseconds) {
    const qint64 totalMinutes = milliseconds / 60'000;
    const qint64 days = totalMinutes / 1'440;
    const qint64 hours = totalMinutes / 60 % 24;
    const qint64 minutes = totalMinutes % 60;
    QString text;
    if (days != 0)
        text += QStringLiteral("%1天").arg(days);
    if (hours != 0)
        text += QStringLiteral("%1小时").arg(hours);
    if (minutes > 0 || (days == 0 && hours == 0))
        text += QStringLiteral("%1分钟").arg(minutes);
    return text;
}

} // namespace kivo

#include "cloud_startup_rules.h"

#include <QStringList>

namespace kivo::dev::cloud {

std::optional<QString> startupRuleViolation(const QString &rules, const QString &value) {
    const QStringList list = rules.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (value.isEmpty()) {
        if (list.contains(QStringLiteral("required")))
            return QStringLiteral("该参数不能为空");
        return std::nullopt;
    }
    const bool integer = list.contains(QStringLiteral("integer")) || list.contains(QStringLiteral("numeric"));
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber);
    if (integer && !isNumber)
        return QStringLiteral("该参数必须是整数");
    for (const QString &rule : list) {
        const QString name = rule.section(QLatin1Char(':'), 0, 0);
        const QStringList args = rule.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        if (name == QLatin1String("in")) {
            QStringList allowed;
            for (const QString &option : args)
                allowed.append(option.trimmed());
            if (!allowed.contains(value))
                return QStringLiteral("该参数只能是以下值之一: %1").arg(allowed.join(QStringLiteral(", ")));
        } else if (name == QLatin1String("between") && args.size() == 2) {
            const qint64 low = args[0].toLongLong(), high = args[1].toLongLong();
            const qint64 size = integer ? number : value.size();
            if (size < low || size > high)
                return QStringLiteral("该参数必须在%1到%2之间").arg(low).arg(high);
        } else if (name == QLatin1String("max")) {
            const qint64 limit = args.value(0).toLongLong();
            if (integer ? number > limit : value.size() > limit)
                return integer ? QStringLiteral("该参数不能大于%1").arg(limit)
                               : QStringLiteral("该参数不能超过%1个字符").arg(limit);
        } else if (name == QLatin1String("min")) {
            const qint64 limit = args.value(0).toLongLong();
            if (integer ? number < limit : value.size() < limit)
                return integer ? QStringLiteral("该参数不能小于%1").arg(limit)
                               : QStringLiteral("该参数不能少于%1个字符").arg(limit);
        }
    }
    return std::nullopt;
}

} // namespace kivo::dev::cloud

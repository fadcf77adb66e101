#include "utils/string_formatter.h"

#include <QRegularExpression>
#include <QStringList>

namespace kivo {

QString StringFormatter::formatAmount(const QString &amount) {
    if (amount.isEmpty())
        return QStringLiteral("--");
    const QStringList parts = amount.split(QLatin1Char('.'));
    static const QRegularExpression thousands(QStringLiteral("(\\d)(?=(\\d{3})+(?!\\d))"));
    QString result = QString(parts[0]).replace(thousands, QStringLiteral("\\1,"));
    if (parts.size() > 1)
        result += QLatin1Char('.') + parts[1];
    return result;
}

} // namespace kivo

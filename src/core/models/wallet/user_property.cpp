#include "models/wallet/user_property.h"

#include "utils/type_converter.h"

namespace kivo {

namespace {
QString textOr(const QJsonObject &json, const QString &key, const QString &fallback) {
    const QJsonValue value = json.value(key);
    return value.isUndefined() || value.isNull() ? fallback : TypeConverter::parseString(value);
}
} // namespace

double UserProperty::balanceValue() const {
    bool ok = false;
    const double value = balance.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QString UserProperty::maskedPhone() const {
    if (phone.size() != 11)
        return phone;
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

UserProperty UserProperty::fromJson(const QJsonObject &json) {
    return {textOr(json, QStringLiteral("balance"), QStringLiteral("0")),
            textOr(json, QStringLiteral("rebate"), QStringLiteral("0")), textOr(json, QStringLiteral("phone"), {})};
}

QJsonObject UserProperty::toJson() const {
    return {{QStringLiteral("balance"), balance}, {QStringLiteral("rebate"), rebate}, {QStringLiteral("phone"), phone}};
}

} // namespace kivo

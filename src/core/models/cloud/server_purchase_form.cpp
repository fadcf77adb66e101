#include "models/cloud/server_purchase_form.h"

namespace kivo::cloud {

ServerPurchaseForm ServerPurchaseForm::copyWith(const Changes &changes) const {
    ServerPurchaseForm copy = *this;
    copy.serverName = changes.serverName.value_or(serverName);
    copy.serverPackageId = changes.serverPackageId.value_or(serverPackageId);
    copy.packageType = changes.packageType.value_or(packageType);
    if (changes.eggId)
        copy.eggId = changes.eggId;
    if (changes.integrationId)
        copy.integrationId = changes.integrationId;
    copy.serverCycleId = changes.serverCycleId.value_or(serverCycleId);
    copy.buyNum = changes.buyNum.value_or(buyNum);
    copy.autoRenew = changes.autoRenew.value_or(autoRenew);
    copy.userCouponId = changes.userCouponId;
    copy.payType = changes.payType.value_or(payType);
    return copy;
}

FormFields ServerPurchaseForm::fields() const {
    FormFields out{{QStringLiteral("nestId"), nestId},
                   {QStringLiteral("serverName"), serverName},
                   {QStringLiteral("serverPackageId"), serverPackageId},
                   {QStringLiteral("packageType"), packageType},
                   {QStringLiteral("serverCycleId"), serverCycleId},
                   {QStringLiteral("buyNum"), buyNum},
                   {QStringLiteral("autoRenew"), autoRenew},
                   {QStringLiteral("payType"), payType}};
    if (packageType == QLatin1String("egg") && eggId)
        out.append({QStringLiteral("eggId"), *eggId});
    else if (packageType == QLatin1String("integration") && integrationId)
        out.append({QStringLiteral("integrationId"), *integrationId});
    if (userCouponId && !userCouponId->isEmpty())
        out.append({QStringLiteral("userCouponId"), *userCouponId});
    return out;
}

} // namespace kivo::cloud

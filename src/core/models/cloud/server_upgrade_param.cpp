#include "models/cloud/server_upgrade_param.h"

namespace kivo::cloud {

FormFields ServerUpgradeParam::fields() const {
    FormFields out{{QStringLiteral("serverId"), serverId},         {QStringLiteral("targetCpu"), targetCpu},
                   {QStringLiteral("targetMemory"), targetMemory}, {QStringLiteral("targetDisk"), targetDisk},
                   {QStringLiteral("targetPort"), targetPort},     {QStringLiteral("targetBackups"), targetBackups},
                   {QStringLiteral("targetDb"), targetDb},         {QStringLiteral("payType"), payType}};
    if (userCouponId && !userCouponId->isEmpty())
        out.append({QStringLiteral("userCouponId"), *userCouponId});
    return out;
}

size_t qHash(const ServerUpgradeParam &param, size_t seed) {
    // No coupon and an empty one are unequal values.
    const bool hasCoupon = param.userCouponId.has_value();
    return qHashMulti(seed, param.serverId, param.targetCpu, param.targetMemory, param.targetDisk, param.targetPort,
                      param.targetBackups, param.targetDb, hasCoupon, param.userCouponId.value_or(QString()),
                      param.payType);
}

} // namespace kivo::cloud

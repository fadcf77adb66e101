#include "models/cloud/server_renew_form.h"

namespace kivo::cloud {

FormFields ServerRenewForm::fields() const {
    FormFields out{{QStringLiteral("serverId"), serverId},
                   {QStringLiteral("serverCycleId"), serverCycleId},
                   {QStringLiteral("buyNum"), buyNum},
                   {QStringLiteral("payType"), payType}};
    if (userCouponId && !userCouponId->isEmpty())
        out.append({QStringLiteral("userCouponId"), *userCouponId});
    return out;
}

} // namespace kivo::cloud

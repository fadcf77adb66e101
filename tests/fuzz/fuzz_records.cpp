// Every record read from a reply body; a record that reads must write itself back.
#include "fuzz_support.h"
#include "models/captcha/block_puzzle.h"
#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"
#include "models/friend_session.h"
#include "models/pagination.h"
#include "models/sys/agreement.h"
#include "models/sys/process.h"
#include "models/sys/version_check_result.h"
#include "models/sys/version_record.h"
#include "models/user.h"
#include "models/user/user_info_response.h"
#include "models/user/user_rebate_record.h"
#include "models/user/user_search_result.h"
#include "models/user/user_son_user.h"
#include "models/wallet/payment_qr_code.h"
#include "models/wallet/user_property.h"

namespace {
template <typename Record> void readAndWrite(const QJsonObject &json) {
    kivo::fuzz::tolerate([&] {
        const Record record = Record::fromJson(json);
        (void)record.toJson();
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto json = kivo::fuzz::jsonObject(kivo::fuzz::bytes(data, size));
    if (!json)
        return 0;
    readAndWrite<kivo::User>(*json);
    readAndWrite<kivo::FriendSession>(*json);
    readAndWrite<kivo::Channel>(*json);
    readAndWrite<kivo::ChannelGroup>(*json);
    readAndWrite<kivo::ChannelSon>(*json);
    readAndWrite<kivo::ChannelPermission>(*json);
    readAndWrite<kivo::UserInfoResponse>(*json);
    readAndWrite<kivo::UserSearchResult>(*json);
    readAndWrite<kivo::UserSonUser>(*json);
    readAndWrite<kivo::VersionCheckResult>(*json);
    readAndWrite<kivo::VersionRecord>(*json);
    readAndWrite<kivo::Agreement>(*json);
    readAndWrite<kivo::Process>(*json);
    readAndWrite<kivo::ServerProcessInfo>(*json);
    readAndWrite<kivo::BlockPuzzle>(*json);
    readAndWrite<kivo::PaymentQRCode>(*json);
    readAndWrite<kivo::UserProperty>(*json);
    readAndWrite<kivo::UserRebateRecord>(*json);
    kivo::fuzz::tolerate(
        [&] { (void)kivo::PaginationResult<kivo::UserSonUser>::fromJson(*json, &kivo::UserSonUser::fromJson); });
    return 0;
}

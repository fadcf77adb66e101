// Every record read from a reply body; a record that reads must write itself back.
#include "fuzz_support.h"
#include "models/captcha/block_puzzle.h"
#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"
#include "models/cloud/allocation.h"
#include "models/cloud/cloud_server.h"
#include "models/cloud/cloud_server_command_group.h"
#include "models/cloud/cloud_server_integration.h"
#include "models/cloud/database_host.h"
#include "models/cloud/database_password.h"
#include "models/cloud/egg.h"
#include "models/cloud/file_item.h"
#include "models/cloud/game.h"
#include "models/cloud/game_config_group.h"
#include "models/cloud/game_config_rules.h"
#include "models/cloud/game_config_setting.h"
#include "models/cloud/integration.h"
#include "models/cloud/integration_package.h"
#include "models/cloud/like_record.h"
#include "models/cloud/processor_node.h"
#include "models/cloud/server_backup.h"
#include "models/cloud/server_cycle.h"
#include "models/cloud/server_database.h"
#include "models/cloud/server_file.h"
#include "models/cloud/server_package.h"
#include "models/cloud/server_port.h"
#include "models/cloud/startup_variable.h"
#include "models/cloud/user_coupon.h"
#include "models/cloud/websocket_info.h"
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
#include "models/wallet/sys_cdk_record.h"
#include "models/wallet/user_order.h"
#include "models/wallet/user_property.h"

namespace {
template <typename Record> void readAndWrite(const QJsonObject &json) {
    kivo::fuzz::tolerate([&] {
        const Record record = Record::fromJson(json);
        (void)record.toJson();
    });
}

// A folder listing: the object itself as one entry, or the entries under "data"; each entry that reads
// becomes a file manager entry.
void readListing(const QJsonObject &json) {
    QList<kivo::cloud::ServerFile> files;
    const auto add = [&](const QJsonObject &entry) {
        kivo::fuzz::tolerate([&] {
            files.append(kivo::cloud::ServerFile::fromJson(entry));
            (void)files.last().toJson();
        });
    };
    add(json);
    for (const QJsonValue &entry : json.value(QStringLiteral("data")).toArray())
        add(entry.toObject());
    for (const auto &item : kivo::cloud::FileItem::fromListing(files, QStringLiteral("/srv/")))
        (void)item.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void readCloudRecords(const QJsonObject &json) {
    using namespace kivo::cloud;
    kivo::fuzz::tolerate([&] {
        const CloudServerPtr server = CloudServer::fromJson(json);
        (void)server->toJson();
        (void)server->toString();
        (void)server->getDisplayStatusTitle();
    });
    readListing(json);
    readAndWrite<Allocation>(json);
    readAndWrite<ServerBackup>(json);
    readAndWrite<ServerDatabase>(json);
    readAndWrite<DatabaseHost>(json);
    readAndWrite<DatabasePassword>(json);
    readAndWrite<ServerPort>(json);
    readAndWrite<ServerPackage>(json);
    readAndWrite<IntegrationPackage>(json);
    readAndWrite<Integration>(json);
    readAndWrite<CloudServerIntegration>(json);
    readAndWrite<Egg>(json);
    readAndWrite<EggInfo>(json);
    readAndWrite<NestInfo>(json);
    readAndWrite<Node>(json);
    readAndWrite<ProcessorNode>(json);
    readAndWrite<Game>(json);
    readAndWrite<StartupVariable>(json);
    readAndWrite<GameConfigSetting>(json);
    readAndWrite<GameConfigGroup>(json);
    readAndWrite<GameConfigOption>(json);
    readAndWrite<GameConfigRules>(json);
    readAndWrite<CloudServerCommand>(json);
    readAndWrite<CloudServerCommandGroup>(json);
    readAndWrite<UserCoupon>(json);
    readAndWrite<LikeRecord>(json);
    readAndWrite<WebsocketInfo>(json);
    kivo::fuzz::tolerate([&] { (void)ServerCycle::fromJson(json); });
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
    readCloudRecords(*json);
    readAndWrite<kivo::PaymentQRCode>(*json);
    readAndWrite<kivo::UserProperty>(*json);
    readAndWrite<kivo::UserRebateRecord>(*json);
    readAndWrite<kivo::SysCdkRecord>(*json);
    kivo::fuzz::tolerate([&] {
        const kivo::UserOrder order = kivo::UserOrder::fromJson(*json);
        (void)order.toJson();
        (void)order.createTimeText();
        (void)kivo::order_status::fromState(order.state);
    });
    kivo::fuzz::tolerate(
        [&] { (void)kivo::PaginationResult<kivo::UserOrder>::fromJson(*json, &kivo::UserOrder::fromJson); });
    kivo::fuzz::tolerate(
        [&] { (void)kivo::PaginationResult<kivo::SysCdkRecord>::fromJson(*json, &kivo::SysCdkRecord::fromJson); });
    kivo::fuzz::tolerate(
        [&] { (void)kivo::PaginationResult<kivo::UserSonUser>::fromJson(*json, &kivo::UserSonUser::fromJson); });
    return 0;
}

#pragma once

#include "cloud_server_store.h"
#include "dev_context.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace kivo::dev::cloud {

class CloudConsoles;

// What the cloud routes share: the accounts, the servers and their consoles.
struct CloudRouteContext {
    DevContext &dev;
    CloudServerStore &store;
    CloudConsoles &consoles;
};

// The ids that follow `prefix` in the request's path, each one segment decoded on its own; nothing unless
// there are exactly `count` of them, none empty.
std::optional<QStringList> pathIds(const test::RecordedRequest &request, const QString &prefix, int count);

// Random letters and digits, for passwords, keys and names the server makes up.
QString randomText(int length);

test::FakeReply serverMissing();
test::FakeReply refused(const QString &message);

// The server id of a body, sent as text (a number is taken as its digits).
QString bodyServerId(const QJsonObject &body);

using ServerHandler = std::function<test::FakeReply(const test::RecordedRequest &, RentedServer &)>;
using PathServerHandler =
    std::function<test::FakeReply(const test::RecordedRequest &, RentedServer &, const QStringList &ids)>;

// A signed-in caller's request about a server of theirs named by the body's "serverId".
test::FakeHandler bodyServerHandler(CloudRouteContext &cloud, ServerHandler handler);
// A signed-in caller's request about a server of theirs named by the first of `count` path ids after `prefix`.
void setPathServerHandler(CloudRouteContext &cloud, const QString &method, const QString &prefix, int count,
                          PathServerHandler handler);

void installServerSettingsRoutes(CloudRouteContext &cloud);
void installPortRoutes(CloudRouteContext &cloud);
void installBackupRoutes(CloudRouteContext &cloud);
void installDatabaseRoutes(CloudRouteContext &cloud);
void installCloudDevControls(CloudRouteContext &cloud);

} // namespace kivo::dev::cloud

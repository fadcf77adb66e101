#include "cloud_route_support.h"

#include <QRandomGenerator>
#include <QUrl>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

std::optional<QStringList> pathIds(const RecordedRequest &request, const QString &prefix, int count) {
    if (!request.rawPath.startsWith(prefix))
        return std::nullopt;
    const QStringList raw = request.rawPath.mid(prefix.size()).split(QLatin1Char('/'));
    if (raw.size() != count)
        return std::nullopt;
    QStringList ids;
    for (const QString &segment : raw) {
        const QString id = QUrl::fromPercentEncoding(segment.toLatin1());
        if (id.isEmpty())
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

QString randomText(int length) {
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return text;
}

FakeReply serverMissing() { return FakeReply::fail(404, QStringLiteral("服务器不存在")); }

FakeReply refused(const QString &message) { return FakeReply::fail(500, message); }

QString bodyServerId(const QJsonObject &body) {
    const QJsonValue id = body.value(QStringLiteral("serverId"));
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return QString::number(id.toDouble(), 'g', 17);
    return {};
}

test::FakeHandler bodyServerHandler(CloudRouteContext &cloud, ServerHandler handler) {
    return cloud.dev.signedIn(
        [&cloud, handler = std::move(handler)](const RecordedRequest &request, const QString &userId) {
            RentedServer *server = cloud.store.owned(userId, bodyServerId(request.json().toObject()));
            return server ? handler(request, *server) : serverMissing();
        });
}

void setPathServerHandler(CloudRouteContext &cloud, const QString &method, const QString &prefix, int count,
                          PathServerHandler handler) {
    cloud.dev.server.setHandler(method, prefix + QLatin1Char('*'),
                                cloud.dev.signedIn([&cloud, prefix, count, handler = std::move(handler)](
                                                       const RecordedRequest &request, const QString &userId) {
                                    const auto ids = pathIds(request, prefix, count);
                                    RentedServer *server = ids ? cloud.store.owned(userId, ids->first()) : nullptr;
                                    return server ? handler(request, *server, *ids) : serverMissing();
                                }));
}

} // namespace kivo::dev::cloud

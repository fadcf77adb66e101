#include "cloud_catalogue.h"
#include "cloud_demo_ids.h"
#include "dev_context.h"
#include "wallet_state.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {

// Likes and dislikes of the mod packs: who gave them, on top of the counts the demo data starts with.
struct Votes {
    QHash<QString, QSet<QString>> likes; // mod pack id -> user ids
    QHash<QString, QSet<QString>> steps;

    int likeCount(const DemoModPack &pack) const { return pack.like + int(likes.value(pack.id).size()); }
    int stepCount(const DemoModPack &pack) const { return pack.step + int(steps.value(pack.id).size()); }

    // The same call gives and takes back a vote; giving one takes back the opposite one.
    void toggle(const QString &packId, const QString &userId, bool like) {
        QSet<QString> &mine = like ? likes[packId] : steps[packId];
        if (mine.remove(userId))
            return;
        mine.insert(userId);
        (like ? steps[packId] : likes[packId]).remove(userId);
    }
};

bool matches(const DemoModPack &pack, const QString &keyword) {
    return keyword.isEmpty() || pack.name.contains(keyword, Qt::CaseInsensitive) ||
           pack.introduction.contains(keyword, Qt::CaseInsensitive) || pack.core.contains(keyword, Qt::CaseInsensitive);
}

// The integer in a record's value, whether it came as a number or as text; none for anything else.
std::optional<int> wholeNumberOf(const QJsonValue &value) {
    bool ok = value.isDouble();
    const int number = ok ? value.toInt() : value.toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The record of a server the caller rents, when there is one of that id.
std::optional<QJsonObject> ownServerRecord(const kivo::dev::DevContext &ctx, const QString &userId,
                                           const QString &serverId) {
    const bool owned = !ctx.ownsServer || ctx.ownsServer(userId, serverId);
    return owned && ctx.serverRecord ? ctx.serverRecord(serverId) : std::nullopt;
}

// The mod pack a server record says it runs, if it was deployed from one.
const DemoModPack *modPackOf(const QJsonObject &record) {
    if (record.value("packageType").toString() != QLatin1String("integration"))
        return nullptr;
    return findModPack(record.value("integrationId").toString());
}

} // namespace

// Mod packs of the block-world game: the paged listing with keyword search, likes and dislikes counted per mod pack
// (given through a server that runs it), and what a rented server was deployed from.
KIVO_DEV_ROUTES(cloud_integrations) {
    auto &ctx = context;
    auto votes = std::make_shared<Votes>();

    context.server.setHandler(
        "GET", "/cloudServerIntegration/getIntegration",
        context.signedIn([&ctx, votes](const RecordedRequest &request, const QString &) {
            const QString keyword = request.query.queryItemValue("keyword", QUrl::FullyDecoded);
            QList<DemoModPack> found;
            if (request.query.queryItemValue("nestId") == QString::number(kBlockWorldNest))
                for (const DemoModPack &pack : modPacks())
                    if (matches(pack, keyword))
                        found.append(pack);
            const QString baseUrl = ctx.server.baseUrl();
            return FakeReply::ok(kivo::dev::pageOf<DemoModPack>(found, request, [&](const DemoModPack &pack) {
                return modPackJson(pack, baseUrl, votes->likeCount(pack), votes->stepCount(pack));
            }));
        }));

    for (const bool like : {true, false}) {
        const QString prefix = like ? QStringLiteral("/cloudServerIntegrationLike/doLike/")
                                    : QStringLiteral("/cloudServerIntegrationLike/doStep/");
        context.server.setHandler(
            "POST", prefix + QLatin1Char('*'),
            context.signedIn([&ctx, votes, prefix, like](const RecordedRequest &request, const QString &id) {
                const auto record = ownServerRecord(ctx, id, request.path.mid(prefix.size()));
                if (!record)
                    return FakeReply::fail(500, QStringLiteral("服务器不存在"));
                const DemoModPack *pack = modPackOf(*record);
                if (!pack)
                    return FakeReply::fail(500, QStringLiteral("整合包不存在"));
                votes->toggle(pack->id, id, like);
                return FakeReply::ok();
            }));
    }

    // What the server was deployed from, read from its record in the cloud servers area.
    const QString packagePrefix = QStringLiteral("/servers/getIntegrationPackage/");
    context.server.setHandler(
        "GET", packagePrefix + QLatin1Char('*'),
        context.signedIn([&ctx, votes, packagePrefix](const RecordedRequest &request, const QString &id) {
            const QString serverId = request.path.mid(packagePrefix.size());
            const auto record = ownServerRecord(ctx, id, serverId);
            if (!record)
                return FakeReply::fail(500, QStringLiteral("服务器不存在"));
            const QString baseUrl = ctx.server.baseUrl();
            const QString packageType = record->value("packageType").toString();
            const auto nestId = wholeNumberOf(record->value("nest").toObject().value("id"));
            QJsonObject package{{"packageType", packageType}, {"nestId", nestId.value_or(0)}};
            QJsonObject mine{{"like", 0}, {"isLike", false}, {"step", 0}, {"isStep", false}};
            if (const DemoModPack *pack = modPackOf(*record)) {
                const int likes = votes->likeCount(*pack);
                const int steps = votes->stepCount(*pack);
                package.insert("cloudServerIntegration", installedModPackJson(*pack, baseUrl, likes, steps));
                package.insert("integrationId", pack->id);
                package.insert("image", pictureUrl(baseUrl, QStringLiteral("pack-%1").arg(pack->id)));
                mine = {{"like", likes},
                        {"isLike", votes->likes.value(pack->id).contains(id)},
                        {"step", steps},
                        {"isStep", votes->steps.value(pack->id).contains(id)}};
            }
            if (const auto eggId = wholeNumberOf(record->value("eggId"))) {
                package.insert("eggId", *eggId);
                if (!package.contains("image"))
                    package.insert("image", pictureUrl(baseUrl, QStringLiteral("egg-%1").arg(*eggId)));
            }
            if (!package.contains("image"))
                package.insert("image", pictureUrl(baseUrl, QStringLiteral("nest-%1").arg(nestId.value_or(0))));
            package.insert("myLikeRecord", mine);
            return FakeReply::ok(package);
        }));
}

} // namespace kivo::dev::cloud

#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace {

struct DemoRebate {
    QString userId; // the invited user who paid
    double ratio;
    double amount;
    QString useType;
    QString createTime;
};

// The demo member's rebates from the two users it invited (see the account routes).
const QList<DemoRebate> kRebates{
    {"20001", 0.05, 5.0, "balance", "2026-02-12T21:03:00"},
    {"20001", 0.05, 7.5, "server", "2026-03-01T19:30:00"},
    {"20002", 0.1, 3.2, "server_renew", "2026-03-05T08:00:00"},
};

int rebateRoutesQueryInt(const RecordedRequest &request, const QString &key, int fallback) {
    bool ok = false;
    const int value = request.query.queryItemValue(key).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

KIVO_DEV_ROUTES(rebate) {
    auto &ctx = context;
    context.server.setHandler(
        "GET", "/userRebate/rebatePage", context.signedIn([&ctx](const RecordedRequest &request, const QString &id) {
            const int page = std::max(1, rebateRoutesQueryInt(request, "currentPage", 1));
            const int size = std::clamp(rebateRoutesQueryInt(request, "pageSize", 10), 1, 100);
            QJsonArray all;
            // Only the demo member invited anyone.
            if (id == QLatin1String("10001")) {
                for (const DemoRebate &rebate : kRebates) {
                    const QJsonObject user = ctx.users.value(rebate.userId);
                    if (user.isEmpty())
                        continue;
                    all.append(QJsonObject{{"userId", rebate.userId},
                                           {"nickname", user.value("nickname")},
                                           {"headPortrait", user.value("headPortrait")},
                                           {"nicknameCode", user.value("nicknameCode")},
                                           {"inviteRatio", rebate.ratio},
                                           {"rebateAmount", rebate.amount},
                                           {"useType", rebate.useType},
                                           {"createTime", rebate.createTime}});
                }
            }
            const int total = int(all.size());
            const int pages = (total + size - 1) / size;
            QJsonArray list;
            for (int i = (page - 1) * size; i < std::min(total, page * size); ++i)
                list.append(all.at(i));
            return FakeReply::ok(
                QJsonObject{{"list", list}, {"isNested", page < pages}, {"totalCount", total}, {"totalPages", pages}});
        }));
}

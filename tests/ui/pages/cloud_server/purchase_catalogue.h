#pragma once

#include "fake_api_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>
#include <optional>

namespace kivo::test {

// Records of the shop's catalogue as the server writes them, and a fake server scripted with a small catalogue.
struct PurchaseCatalogue {
    static QJsonObject node(int id, const QString &name) { return {{"id", id}, {"name", name}}; }
    static QJsonObject package(const QString &id, const QString &title, std::optional<int> db = 2) {
        QJsonObject json{
            {"id", id},      {"title", title}, {"cpuModel", "锐龙 7950X"},   {"cpu", 200},   {"memory", 4096},
            {"disk", 20480}, {"port", 1},      {"proposal", "适合好友联机"}, {"nodeId", 11}, {"nestId", 3}};
        if (db)
            json.insert("db", *db);
        return json;
    }
    static QJsonObject cycle(const QString &id, const QString &name, const QString &unit, const QString &discount) {
        return {{"id", id},
                {"name", name},
                {"unit", unit},
                {"discount", discount},
                {"day", 30},
                {"state", 1},
                {"createTime", QJsonValue()},
                {"updateTime", QJsonValue()},
                {"createUser", QJsonValue()},
                {"updateUser", QJsonValue()},
                {"deletedAt", QJsonValue()}};
    }
    static QJsonObject coupon(const QString &id, const QString &title, const QString &amount,
                              const QString &condition = QStringLiteral("nothing")) {
        return {{"id", id},
                {"validEnd", "2027-01-31T23:59:59"},
                {"createTime", "2026-12-01 10:00:00"},
                {"title", title},
                {"condition", condition},
                {"discountAmount", amount},
                {"useRules", "<p>每单限用一张</p>"}};
    }
    static QJsonObject egg(int id, const QString &name) {
        return {{"id", id}, {"author", "官方"}, {"name", name}, {"description", "<p>一键开服</p>"}, {"background", ""}};
    }
    static QJsonObject pack(int n) {
        return {{"id", QStringLiteral("pack-%1").arg(n)},
                {"integrationName", QStringLiteral("整合包%1").arg(n)},
                {"introduction", "介绍"},
                {"gameVersion", "1.0"},
                {"core", "Anvil"},
                {"isTest", "true"},
                {"like", n},
                {"step", 0},
                {"createTime", "2026-12-01"},
                {"nicknameCode", QStringLiteral("作者%1").arg(n)},
                {"headPortrait", ""}};
    }
    // Pages of `count` mod packs, ten each; the keyword is ignored.
    static QJsonObject packPage(int count, int page) {
        QJsonArray list;
        for (int n = (page - 1) * 10 + 1; n <= std::min(count, page * 10); ++n)
            list.append(pack(n));
        return {{"list", list}, {"totalPages", (count + 9) / 10}, {"currentPage", page}, {"pageSize", 10}};
    }

    // Two nodes (11 with two packages, 12 with one), two eggs, a monthly and a permanent cycle, two coupons, and
    // a price that names what it was asked for.
    static void script(FakeApiServer &server) {
        server.setReply("GET", "/nodes/getNodes",
                        FakeReply::ok(QJsonArray{node(11, "华东一区"), node(12, "华南一区")}));
        server.setHandler("GET", "/cloudServerPackage/getPackages", [](const RecordedRequest &request) {
            if (request.query.queryItemValue("nodeId") == "12")
                return FakeReply::ok(QJsonArray{package("p12a", "南区版")});
            return FakeReply::ok(QJsonArray{package("p11a", "入门版"), package("p11b", "标准版", std::nullopt)});
        });
        server.setReply("GET", "/eggs/getEggs/*",
                        FakeReply::ok(QJsonArray{egg(1, "原版服务端"), egg(2, "模组服务端")}));
        server.setReply(
            "GET", "/cloudServerCycle/getCycleList",
            FakeReply::ok(QJsonArray{cycle("c-month", "月付", "月", "1"), cycle("c-year", "年付", "年", "0.85"),
                                     cycle("c-forever", "永久", "永久", "0.70")}));
        server.setReply(
            "GET", "/userCoupon/getCoupons",
            FakeReply::ok(QJsonArray{coupon("k1", "新人立减券", "10.00"), coupon("k2", "满100减20", "20.00", "100")}));
        server.setHandler("GET", "/cloudServerIntegration/getIntegration", [](const RecordedRequest &request) {
            return FakeReply::ok(packPage(23, request.query.queryItemValue("currentPage").toInt()));
        });
        server.setHandler("GET", "/cloudServerOrder/getPrice",
                          [](const RecordedRequest &request) { return FakeReply::ok(priceFor(request.query)); });
    }
    // The price the scripted server names for a query: package, cycle, quantity and coupon.
    static QString priceFor(const QUrlQuery &query) {
        return QStringLiteral("%1-%2-%3-%4")
            .arg(query.queryItemValue("serverPackageId"), query.queryItemValue("serverCycleId"),
                 query.queryItemValue("buyNum"), query.queryItemValue("userCouponId"));
    }
};

} // namespace kivo::test

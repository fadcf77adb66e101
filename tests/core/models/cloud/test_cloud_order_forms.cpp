#include "test_registry.h"

#include "models/cloud/server_purchase_form.h"
#include "models/cloud/server_renew_form.h"
#include "models/cloud/server_upgrade_param.h"

#include <QSet>
#include <QTest>

using namespace kivo::cloud;

// The request forms of buying, renewing and upgrading a rented server.
class TestCloudOrderForms : public QObject {
    Q_OBJECT

    static std::optional<QString> optionalText(const QVariant &value) {
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }
    static QStringList keys(const FormFields &fields) {
        QStringList out;
        for (const auto &field : fields)
            out.append(field.first);
        return out;
    }
    static ServerPurchaseForm purchase() {
        ServerPurchaseForm form;
        form.nestId = "1";
        form.serverName = "我的服务器";
        form.serverPackageId = "pkg-1";
        form.packageType = "egg";
        form.eggId = "101";
        form.serverCycleId = "cycle-month";
        form.buyNum = 2;
        form.autoRenew = 1;
        form.userCouponId = "coupon-1";
        return form;
    }

private slots:
    // Only the chosen kind's id is sent, an empty one too; an empty coupon is not.
    void purchaseFormSendsTheChosenKindsId_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("eggId");
        QTest::addColumn<QVariant>("integrationId");
        QTest::addColumn<QVariant>("coupon");
        QTest::addColumn<QStringList>("extraKeys");
        const QVariant none;
        QTest::newRow("egg, both ids") << "egg" << QVariant("101") << QVariant("integration-1") << none
                                       << QStringList{"eggId"};
        QTest::newRow("integration, both ids, coupon")
            << "integration" << QVariant("101") << QVariant("integration-1") << QVariant("c1")
            << QStringList{"integrationId", "userCouponId"};
        QTest::newRow("egg without egg id, empty coupon")
            << "egg" << none << QVariant("integration-1") << QVariant("") << QStringList{};
        QTest::newRow("integration without its id")
            << "integration" << QVariant("101") << none << none << QStringList{};
        QTest::newRow("empty egg id") << "egg" << QVariant("") << none << QVariant("c1")
                                      << QStringList{"eggId", "userCouponId"};
        QTest::newRow("empty mod-pack id")
            << "integration" << none << QVariant("") << none << QStringList{"integrationId"};
        QTest::newRow("other kind") << "other" << QVariant("101") << QVariant("integration-1") << none << QStringList{};
    }
    void purchaseFormSendsTheChosenKindsId() {
        QFETCH(QString, kind);
        QFETCH(QVariant, eggId);
        QFETCH(QVariant, integrationId);
        QFETCH(QVariant, coupon);
        QFETCH(QStringList, extraKeys);
        ServerPurchaseForm form = purchase();
        form.packageType = kind;
        form.eggId = optionalText(eggId);
        form.integrationId = optionalText(integrationId);
        form.userCouponId = optionalText(coupon);
        const QStringList base{"nestId",        "serverName", "serverPackageId", "packageType",
                               "serverCycleId", "buyNum",     "autoRenew",       "payType"};
        QCOMPARE(keys(form.fields()), base + extraKeys);
        const QJsonObject json = form.toJson();
        QCOMPARE(json.size(), base.size() + extraKeys.size());
        QCOMPARE(json.value("buyNum"), QJsonValue(2));
        QCOMPARE(json.value("autoRenew"), QJsonValue(1));
        if (extraKeys.contains("eggId"))
            QCOMPARE(json.value("eggId").toString(), eggId.toString());
        if (extraKeys.contains("integrationId"))
            QCOMPARE(json.value("integrationId").toString(), integrationId.toString());
        if (extraKeys.contains("userCouponId"))
            QCOMPARE(json.value("userCouponId").toString(), coupon.toString());
    }

    // A copy keeps every field left out except the coupon, which it keeps only when passed again.
    void purchaseCopyKeepsTheCouponOnlyWhenPassed() {
        const ServerPurchaseForm form = purchase();
        const ServerPurchaseForm plain = form.copyWith();
        QVERIFY(!plain.userCouponId);
        ServerPurchaseForm expected = form;
        expected.userCouponId.reset();
        QCOMPARE(plain, expected);

        const ServerPurchaseForm more = form.copyWith({.buyNum = 5});
        QCOMPARE(more.buyNum, 5);
        QVERIFY(!more.userCouponId);

        const ServerPurchaseForm kept = form.copyWith({.buyNum = 5, .userCouponId = form.userCouponId});
        QCOMPARE(kept.buyNum, 5);
        QCOMPARE(kept.userCouponId, std::optional<QString>("coupon-1"));

        const ServerPurchaseForm changed = form.copyWith({.serverName = "新名字",
                                                          .serverPackageId = "pkg-2",
                                                          .packageType = "integration",
                                                          .integrationId = "integration-7",
                                                          .serverCycleId = "cycle-year",
                                                          .autoRenew = 0,
                                                          .userCouponId = "coupon-2",
                                                          .payType = "balance"});
        QCOMPARE(changed.nestId, form.nestId);
        QCOMPARE(changed.serverName, QStringLiteral("新名字"));
        QCOMPARE(changed.serverPackageId, QStringLiteral("pkg-2"));
        QCOMPARE(changed.packageType, QStringLiteral("integration"));
        QCOMPARE(changed.eggId, form.eggId); // none given keeps the value
        QCOMPARE(changed.integrationId, std::optional<QString>("integration-7"));
        QCOMPARE(changed.serverCycleId, QStringLiteral("cycle-year"));
        QCOMPARE(changed.buyNum, 2);
        QCOMPARE(changed.autoRenew, 0);
        QCOMPARE(changed.userCouponId, std::optional<QString>("coupon-2"));
        QCOMPARE(changed.payType, QStringLiteral("balance"));
    }

    void renewAndUpgradeFormsLeaveOutAnEmptyCoupon_data() {
        QTest::addColumn<QVariant>("coupon");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("chosen") << QVariant("c9") << true;
    }
    void renewAndUpgradeFormsLeaveOutAnEmptyCoupon() {
        QFETCH(QVariant, coupon);
        QFETCH(bool, sent);
        const QStringList couponKey = sent ? QStringList{"userCouponId"} : QStringList{};
        const ServerRenewForm renew{"s1", "cycle-month", 3, optionalText(coupon), "Alipay"};
        QCOMPARE(keys(renew.fields()), QStringList({"serverId", "serverCycleId", "buyNum", "payType"}) + couponKey);
        QCOMPARE(renew.toJson().value("buyNum"), QJsonValue(3));
        const ServerUpgradeParam upgrade{"s1", "2", "4", 20, 3, 2, 1, optionalText(coupon), "WeChat"};
        QCOMPARE(keys(upgrade.fields()), QStringList({"serverId", "targetCpu", "targetMemory", "targetDisk",
                                                      "targetPort", "targetBackups", "targetDb", "payType"}) +
                                             couponKey);
        QCOMPARE(upgrade.toJson().value("targetCpu"), QJsonValue("2"));
        QCOMPARE(upgrade.toJson().value("targetDisk"), QJsonValue(20));
        QCOMPARE(upgrade.toJson().value("userCouponId").toString(), sent ? coupon.toString() : QString());
    }

    void upgradeParamsCompareByAllNineFields() {
        const ServerUpgradeParam a{"s1", "2", "4", 20, 3, 2, 1, "c1", "WeChat"};
        ServerUpgradeParam b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.payType = "Alipay";
        QVERIFY(a != b);
        ServerUpgradeParam noCoupon = a;
        noCoupon.userCouponId.reset();
        ServerUpgradeParam emptyCoupon = a;
        emptyCoupon.userCouponId = "";
        QVERIFY(noCoupon != emptyCoupon);
        const QSet<ServerUpgradeParam> set{a, b, a, noCoupon, emptyCoupon};
        QCOMPARE(set.size(), 4);
    }
};

KIVO_TEST(TestCloudOrderForms)
#include "test_cloud_order_forms.moc"

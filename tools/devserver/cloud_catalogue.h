#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The demo catalogue of cloud servers: games, deployment packages, processor nodes, server packages, purchase
// cycles, coupons and mod packs, with the prices the shop computes from them.
namespace kivo::dev::cloud {

struct DemoGame {
    int id;
    QString name;
    QString description;
};

struct DemoEgg {
    int id;
    int nestId;
    QString author;
    QString name;
    QString description; // HTML
};

struct DemoNode {
    int id;
    QString key; // the id as the server records name it
    QString name;
    bool forPurchase;
    bool forUpgrade;
};

struct DemoPackage {
    QString id;
    QString title;
    QString cpuModel;
    int cpu; // hundredths of a core
    int memory;
    int disk;
    int io;
    int port;
    std::optional<int> db;
    std::optional<int> backups;
    QString proposal;
    int nodeId;
    int nestId;
    int sort;
    double monthlyPrice;
};

struct DemoCycle {
    QString id;
    QString name;
    QString unit;
    QString discount;
    int day; // -1: permanent
};

struct DemoCoupon {
    QString id;
    QString title;
    QString condition; // "nothing", or the spending threshold
    QString discountAmount;
    std::optional<QString> useRules;
    QString onlyFor; // empty: any order; else the one kind ("buy", "renew", "upgrade") it applies to
    int validDays;
};

struct DemoModPack {
    QString id;
    QString name;
    QString introduction;
    QString gameVersion;
    QString core;
    QString isTest;
    int like;
    int step;
    std::optional<QString> nicknameCode;
    QString nickname;
    QString dockerImage;
    int ageDays;
};

const QList<DemoGame> &games();
const QList<DemoEgg> &eggs();
const QList<DemoNode> &nodes();
const QList<DemoPackage> &packages();
const QList<DemoCycle> &cycles();
const QList<DemoCoupon> &coupons();
const QList<DemoModPack> &modPacks(); // all of the block-world game

const DemoGame *findGame(int id);
const DemoEgg *findEgg(int id);
const DemoNode *findNode(int id);
const DemoPackage *findPackage(const QString &id);
const DemoCycle *findCycle(const QString &id);
const DemoCoupon *findCoupon(const QString &id);
const DemoModPack *findModPack(const QString &id);

// Picture addresses under the development server's own base address.
QString pictureUrl(const QString &baseUrl, const QString &name);

QJsonObject gameJson(const DemoGame &game, const QString &baseUrl);
QJsonObject eggJson(const DemoEgg &egg, const QString &baseUrl);
QJsonObject nodeJson(const DemoNode &node);
QJsonObject packageJson(const DemoPackage &package);
QJsonObject cycleJson(const DemoCycle &cycle);
QJsonObject couponJson(const DemoCoupon &coupon);
// A mod pack in the listing, with the counts given.
QJsonObject modPackJson(const DemoModPack &pack, const QString &baseUrl, int like, int step);
// The mod pack a server was installed from, with its download addresses.
QJsonObject installedModPackJson(const DemoModPack &pack, const QString &baseUrl, int like, int step);

// Months a cycle counts for in a price; a permanent one counts as three years.
double cycleMonths(const DemoCycle &cycle);
// The money a coupon takes off an order of the kind and subtotal; 0 when it does not apply.
double couponDiscount(const DemoCoupon &coupon, const QString &kind, double subtotal);
// A price rounded to cents, never below one cent.
double roundedPrice(double price);

// Monthly price of resources: cores, memory and disk in GB, ports, backups, databases.
struct Resources {
    double cores = 0;
    double memoryGb = 0;
    double diskGb = 0;
    int ports = 0;
    int backups = 0;
    int databases = 0;
};
double monthlyPrice(const Resources &resources);

} // namespace kivo::dev::cloud

#pragma once

#include "fake_api_server.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kivo::dev {

struct WalletState;

// The demo account the README names.
inline const QString kDemoPhone = QStringLiteral("13800138000");
inline const QString kDemoPassword = QStringLiteral("kivo1234");

// Shared state of the development server: accounts and signed-in tokens. Each area keeps its own
// demo data in its routes file.
struct DevContext {
    test::FakeApiServer &server;
    QMap<QString, QJsonObject> users; // id -> user record as the API returns it
    QMap<QString, QString> passwords; // phone -> password
    QMap<QString, QString> tokens;    // token -> user id
    int nextUserNumber = 10002;

    // Seams between the cloud areas; the area that owns the data sets them at install time, the
    // others call them after checking they are set.
    // Cloud servers: whether the user rents the server.
    std::function<bool(const QString &userId, const QString &serverId)> ownsServer;
    // Cloud servers: a paid purchase adds an installing server from the order's form; returns its id.
    std::function<QString(const QString &userId, const QJsonObject &purchaseForm)> addPurchasedServer;
    // Cloud servers: a paid renewal extends the expiry by the days (-1: permanent); an expired server becomes normal.
    std::function<void(const QString &serverId, int days)> renewServer;
    // Cloud servers: a paid upgrade raises the resources the parameters name.
    std::function<void(const QString &serverId, const QJsonObject &upgradeParams)> upgradeServer;
    // Cloud servers: a redeemed code adds the server its item names; returns its id.
    std::function<QString(const QString &userId, const QString &itemName, int days)> addRedeemedServer;
    // Cloud servers: the server's record as the server list gives it; none for an unknown id.
    std::function<std::optional<QJsonObject>(const QString &serverId)> serverRecord;

    // Conversations: the server writes a message of the type into a conversation the sender is in (a server
    // invitation's card) and pushes it to the accounts in it; false when the sender has no such conversation.
    std::function<bool(const QString &senderId, const QString &sessionId, const QString &type, const QString &content)>
        postToConversation;

    // The wallet's balances, orders and redeem codes, made on first use; every area that sells keeps its
    // orders there.
    WalletState &wallet();
    std::shared_ptr<WalletState> walletState;

    // The user the request's bearer token belongs to.
    std::optional<QString> userIdOf(const test::RecordedRequest &request) const;
    std::optional<QString> userIdOfPhone(const QString &phone) const;
    QString issueToken(const QString &userId);
    QJsonObject newUser(const QString &phone);
    // Runs the handler only for a signed-in caller; others get the envelope 401.
    test::FakeHandler
    signedIn(std::function<test::FakeReply(const test::RecordedRequest &, const QString &userId)> handler);
};

using RouteInstaller = std::function<void(DevContext &)>;
bool registerRoutes(const char *area, RouteInstaller installer);
void installAllRoutes(DevContext &context);

} // namespace kivo::dev

// Each routes file registers its endpoints with this, so areas never edit a shared list.
#define KIVO_DEV_ROUTES(area)                                                                                          \
    static void kivoDevRoutes_##area(::kivo::dev::DevContext &);                                                       \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool kivoDevRoutesRegistered_##area =                                                       \
        ::kivo::dev::registerRoutes(#area, &kivoDevRoutes_##area);                                                     \
    }                                                                                                                  \
    static void kivoDevRoutes_##area(::kivo::dev::DevContext &context)

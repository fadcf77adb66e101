#include "services/core_services.h"

#include "build_settings.h"
#include "platform/room_network.h"
#include "services/keychain_secret_backend.h"
#include "services/local/database_service.h"

namespace kivo {

namespace {
QCoro::Task<bool> signedIn(UserService *users) { co_return users->isLoggedIn(); }

std::unique_ptr<SecretBackend> backendOr(std::unique_ptr<SecretBackend> backend) {
    if (backend)
        return backend;
    return std::make_unique<KeychainSecretBackend>(QStringLiteral("Kivo"));
}

GameOnlineOptions engineOptions(GameOnlineOptions options, const platform::EnginePaths &paths,
                                GameBroadcastForwarding *broadcast, GameJoinChecks *checks) {
    if (options.assetFolder.isEmpty()) {
        options.assetFolder = paths.assetFolder;
        options.driverFiles = paths.driverFiles;
    }
    if (!options.broadcast)
        options.broadcast = broadcast;
    if (!options.checks)
        options.checks = checks;
    return options;
}
} // namespace

CoreServiceOptions CoreServiceOptions::fromBuildSettings() {
    CoreServiceOptions options;
    options.apiBaseUrl = QString::fromUtf8(build::kApiBaseUrl);
    options.webSocketUrl = QString::fromUtf8(build::kWsUrl);
    options.appVersion = UpdateCheckService::currentVersion();
    options.invitationPort = HttpService::kClientPort;
    return options;
}

CoreServices::CoreServices(CoreServiceOptions options)
    : preferences(options.preferencesFile),
      gameShare(preferences, options.downloadUrl.isEmpty() ? QString::fromUtf8(build::kSiteUrl) : options.downloadUrl),
      api(options.apiBaseUrl), secrets(backendOr(std::move(options.secretBackend))), user(api, secrets, preferences),
      webSocket(options.webSocketUrl, user), signedInUser(user),
      channels(api, [users = &user] { return signedIn(users); }), updates(api, options.appVersion),
      processes(api, nullptr, signedInUser), databases(signedInUser), friendSessions(databases.database()),
      invitations(options.invitationPort, signedInUser),
      enginePaths(options.enginePaths.value_or(platform::EnginePaths::system())),
      nodeProgram(platform::ProcessControl::system(), enginePaths.nodeProgram, enginePaths.dataFolder),
      relayProgram(platform::RelayProgram::system(platform::ProcessControl::system(), enginePaths.relayProgram)),
      gameBroadcast(api, GameBroadcastOptions::forRoomNetwork(platform::RoomNetwork::system())),
      joinChecks(options.joinEnvironment ? *options.joinEnvironment : platform::JoinEnvironment::system(), gameOnline),
      gameOnline(api, webSocket, gameRooms, user, nodeProgram, *relayProgram,
                 engineOptions(std::move(options.gameOnline), enginePaths, &gameBroadcast, &joinChecks)),
      gameOnlineSession(gameOnline, options.rejoinWaitMs) {
    user.setWebSocketService(&webSocket);
    // A refused handshake ends the session as a refused request does.
    QObject::connect(&webSocket, &WebSocketService::sessionRefused, &api, &ApiService::sessionRefused);
    cloudServers.attach(cloudConsoles);
    cloudServers.setUploadQueue(&fileUploads);
    // The next member must not see the previous member's servers or rights.
    QObject::connect(&user, &UserService::loggedOut, &channels, &ChannelProvider::clear);
    SessionServices &session = user.sessionServices();
    session.database = &databases.database();
    session.processMonitor = &processes;
    session.invitationServer = &invitations;
    session.playEngine = &gameOnlineSession;
    platform.setWebSocketStart([socket = &webSocket] { return socket->init(); });
    platform.setDatabase(&databases.database());
    platform.setProcessMonitor(&processes);
    platform.setInvitationServer(&invitations);
}

// The callers of requests still running are the other members: end those requests while they all
// exist, before any member is destroyed.
CoreServices::~CoreServices() { api.close(); }

} // namespace kivo

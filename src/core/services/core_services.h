#pragma once

#include "platform/engine_programs.h"
#include "platform/join_environment.h"
#include "repositories/friend_session_repository.h"
#include "services/api_service.h"
#include "services/channel/channel_provider.h"
#include "services/channel/member_list_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "services/cloud_server/file_upload_service.h"
#include "services/cloud_server/server_list_loader.h"
#include "services/cloud_server/uploading_files_notifier.h"
#include "services/game/game_broadcast_service.h"
#include "services/game/game_join_check_service.h"
#include "services/game/game_online_service.h"
#include "services/game/game_online_session.h"
#include "services/game/game_path_service.h"
#include "services/game/game_room_preference_service.h"
#include "services/game/game_room_provider.h"
#include "services/game/game_share_service.h"
#include "services/local/database_provider.h"
#include "services/local/desktop_platform_service.h"
#include "services/local/http_service.h"
#include "services/local/user_service_session.h"
#include "services/preferences.h"
#include "services/secret_backend.h"
#include "services/secret_store.h"
#include "services/update_check_service.h"
#include "services/user/user_process_service.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include <QString>
#include <memory>
#include <optional>

namespace kivo {

// What the core services are built over; everything outside the process is named here.
struct CoreServiceOptions {
    QString apiBaseUrl;
    QString webSocketUrl;
    QString preferencesFile;                      // empty: the platform's native settings
    std::unique_ptr<SecretBackend> secretBackend; // null: the platform's keychain
    QString appVersion;
    quint16 invitationPort = 0; // 0: any free port; only the client itself binds HttpService::kClientPort
    std::optional<platform::EnginePaths> enginePaths;     // none: the installation's and the data location's
    GameOnlineOptions gameOnline;                         // its asset folder and driver files come from enginePaths
    platform::JoinEnvironment *joinEnvironment = nullptr; // null: the system's rights and firewall
    int rejoinWaitMs = 10000;                             // how long sign-in waits for the rejoin
    QString downloadUrl;                                  // the share text's download address; empty: the web site's

    // The build's server addresses and version, the native settings and the keychain.
    static CoreServiceOptions fromBuildSettings();
};

// The services without widgets, created once and wired to each other; start-up owns the one set,
// tests build their own over the fake server. Members are destroyed in reverse order.
class CoreServices {
public:
    explicit CoreServices(CoreServiceOptions options);
    ~CoreServices();
    CoreServices(const CoreServices &) = delete;
    CoreServices &operator=(const CoreServices &) = delete;

    Preferences preferences;
    GameRoomPreferenceService gameRoomPreferences{preferences};
    GamePathService gamePaths{preferences};
    GameShareService gameShare;
    ApiService api;
    SecretStore secrets;
    UserService user;
    WebSocketService webSocket;
    UserServiceSession signedInUser;
    ChannelProvider channels;
    MemberListService memberLists{preferences};
    GameRoomProvider gameRooms;
    CloudServerStore cloudServers;
    CloudServerWebSocketService cloudConsoles{api, cloudServers};
    UploadingFilesNotifier uploadingFiles; // the rows of the upload list
    FileUploadService fileUploads{api, uploadingFiles};
    ServerListLoader serverList{api, cloudServers};
    UpdateCheckService updates;
    UserProcessService processes;
    DatabaseProvider databases;
    FriendSessionRepository friendSessions;
    HttpService invitations;
    DesktopPlatformService platform;
    platform::EnginePaths enginePaths;
    platform::ProcessNodeProgram nodeProgram;
    std::unique_ptr<platform::RelayProgram> relayProgram;
    GameBroadcastService gameBroadcast;
    GameJoinCheckService joinChecks; // asks through the engine's screen, so it is handed the engine
    GameOnlineService gameOnline;
    GameOnlineSession gameOnlineSession;
};

} // namespace kivo

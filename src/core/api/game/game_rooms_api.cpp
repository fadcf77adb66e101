#include "api/game/game_rooms_api.h"

#include "api/game/game_reply.h"
#include "services/api_service.h"
#include "utils/json_reader.h"

#include <QUrl>

namespace kivo {

namespace {
const QString kRoomsWhat = QStringLiteral("房间");

QJsonValue passwordValue(const std::optional<QString> &password) { return json::orNull(password); }

QJsonObject joinBody(const QString &gameRoomId, const QString &zeroTierId, const std::optional<QString> &password) {
    return {{QStringLiteral("gameRoomId"), gameRoomId},
            {QStringLiteral("zeroTierId"), zeroTierId},
            {QStringLiteral("password"), passwordValue(password)}};
}

// A number or a numeric text, as long as it is a decimal integer.
qint64 decimalCount(const QJsonObject &reply, const QString &key) {
    const auto count = json::wholeNumber(reply.value(key));
    if (!count)
        throw PayloadError(QStringLiteral("字段 %1 不是整数").arg(key));
    return *count;
}
} // namespace

GameRoomsApi::GameRoomsApi(ApiService &api) : m_api(api) {}

GameRoomsApi GameRoomsApi::quiet() const { return GameRoomsApi(m_api.quiet()); }

QCoro::Task<PaginationResult<GameRoom>> GameRoomsApi::getRoomPage(QString gameId, bool gameRoomNoPwd,
                                                                  PaginationParams params) {
    const QueryParams query{{QStringLiteral("currentPage"), params.currentPage},
                            {QStringLiteral("pageSize"), params.pageSize},
                            {QStringLiteral("gameId"), gameId},
                            {QStringLiteral("gameRoomNoPwd"), gameRoomNoPwd}};
    auto request = m_api.get(QStringLiteral("/gameRooms/roomPage"), query);
    const QJsonValue body = co_await request;
    co_return PaginationResult<GameRoom>::fromJson(game_reply::object(body, kRoomsWhat), &GameRoom::fromJson);
}

QCoro::Task<QJsonObject> GameRoomsApi::getRoomByRoomNo(QString roomNo, std::optional<QString> password) {
    // An absent password travels as the text "null".
    const QueryParams query{{QStringLiteral("roomNo"), roomNo},
                            {QStringLiteral("password"), password ? QVariant(*password) : QVariant()}};
    auto request = m_api.get(QStringLiteral("/gameRooms/getRoomByRoomNo"), query);
    const QJsonValue body = co_await request;
    co_return game_reply::object(body, kRoomsWhat);
}

QCoro::Task<void> GameRoomsApi::joinRoomVerify(QString gameRoomId, std::optional<QString> password) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId},
                           {QStringLiteral("password"), passwordValue(password)}};
    auto request = m_api.post(QStringLiteral("/gameRooms/joinRoomVerify"), body);
    co_await request;
}

QCoro::Task<void> GameRoomsApi::joinRoom(QString gameRoomId, QString zeroTierId, std::optional<QString> password) {
    auto request = m_api.post(QStringLiteral("/gameRooms/joinRoom"), joinBody(gameRoomId, zeroTierId, password));
    co_await request;
}

QCoro::Task<void> GameRoomsApi::initJoinRoom(QString gameRoomId, QString zeroTierId, std::optional<QString> password) {
    auto request = m_api.post(QStringLiteral("/gameRooms/initJoinRoom"), joinBody(gameRoomId, zeroTierId, password));
    co_await request;
}

QCoro::Task<QJsonObject> GameRoomsApi::onReady(QString gameRoomId, QString virtualIp) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId}, {QStringLiteral("virtualIp"), virtualIp}};
    auto request = m_api.post(QStringLiteral("/gameRooms/onReady"), body);
    const QJsonValue reply = co_await request;
    co_return game_reply::object(reply, kRoomsWhat);
}

QCoro::Task<std::optional<QJsonObject>> GameRoomsApi::initGameRooms() {
    auto request = m_api.get(QStringLiteral("/gameRooms/initGameRooms"));
    const QJsonValue body = co_await request;
    // The REST client answers `true` for a reply without a body: the member is in no room.
    if (body.isNull() || body.isUndefined() || body.isBool())
        co_return std::nullopt;
    co_return game_reply::object(body, kRoomsWhat);
}

QCoro::Task<QJsonObject> GameRoomsApi::createRoom(QString gameId, int maxHeadcount, QString nodeId, QString password,
                                                  QString title) {
    const QJsonObject body{{QStringLiteral("nodeId"), nodeId},
                           {QStringLiteral("gameId"), gameId},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("maxHeadcount"), maxHeadcount},
                           {QStringLiteral("password"), password}};
    auto request = m_api.post(QStringLiteral("/gameRooms/createRoom"), body);
    const QJsonValue reply = co_await request;
    co_return game_reply::object(reply, kRoomsWhat);
}

QCoro::Task<void> GameRoomsApi::updateRoom(QString gameRoomId, int maxHeadcount, QString password, QString title) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("password"), password.isEmpty() ? QJsonValue() : QJsonValue(password)},
                           {QStringLiteral("maxHeadcount"), maxHeadcount}};
    auto request = m_api.post(QStringLiteral("/gameRooms/updateRoom"), body);
    co_await request;
}

QCoro::Task<void> GameRoomsApi::kingTransfer(QString gameRoomId, QString userId) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId}, {QStringLiteral("userId"), userId}};
    auto request = m_api.post(QStringLiteral("/gameRooms/kingTransfer"), body);
    co_await request;
}

QCoro::Task<void> GameRoomsApi::setAllowJoin(QString gameRoomId, bool isAllowJoin) {
    const QJsonObject body{{QStringLiteral("gameRoomId"), gameRoomId}, {QStringLiteral("isAllowJoin"), isAllowJoin}};
    auto request = m_api.post(QStringLiteral("/gameRooms/allowJoinSetting"), body);
    co_await request;
}

QCoro::Task<GameRoomInfo> GameRoomsApi::getRoomInfo(QString gameRoomId) {
    const QueryParams query{{QStringLiteral("gameRoomId"), gameRoomId}};
    auto request = m_api.get(QStringLiteral("/gameRooms/getRoomInfo"), query);
    const QJsonValue body = co_await request;
    co_return GameRoomInfo::fromJson(game_reply::object(body, kRoomsWhat));
}

QCoro::Task<SharedRoomInfo> GameRoomsApi::getRoomInfoByShareCode(QString roomShareCode) {
    const QueryParams query{{QStringLiteral("roomShareCode"), roomShareCode}};
    auto request = m_api.get(QStringLiteral("/gameRooms/getRoomInfoByShareCode"), query);
    const QJsonValue body = co_await request;
    co_return SharedRoomInfo::fromJson(game_reply::object(body, kRoomsWhat));
}

QCoro::Task<QMap<QString, qint64>> GameRoomsApi::getRoomTotal(QString gameId) {
    // The game id is one path segment, whatever it contains.
    auto request =
        m_api.get(QStringLiteral("/gameRooms/getRoomTotal/") + QString::fromLatin1(QUrl::toPercentEncoding(gameId)));
    const QJsonValue body = co_await request;
    const QJsonObject reply = game_reply::object(body, kRoomsWhat);
    const QString roomCount = QStringLiteral("roomCount");
    const QString playerCount = QStringLiteral("playerCount");
    co_return QMap<QString, qint64>{{roomCount, decimalCount(reply, roomCount)},
                                    {playerCount, decimalCount(reply, playerCount)}};
}

} // namespace kivo

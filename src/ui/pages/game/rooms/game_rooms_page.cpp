#include "pages/game/rooms/game_rooms_page.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "navigation/navigator.h"
#include "pages/game/game_navigation.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/game_rooms_body.h"
#include "pages/game/rooms/game_rooms_bottom_bar.h"
#include "pages/game/rooms/game_rooms_title_bar.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "pages/game/rooms/password_input_dialog.h"
#include "pages/game/rooms/room_list_card.h"
#include "services/user/user_service.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>

namespace kivo {

namespace {

const QString kJoinFailed = QStringLiteral("加入房间失败");

} // namespace

GameRoomsPage::GameRoomsPage(Route route, GameRoomsApi api, GameNodesApi nodes, UserService *users,
                             WebSocketService &webSocket, Navigator &navigator, Toaster &toasts, ImageLoader &images,
                             EngineJoin join, QWidget *parent)
    : QWidget(parent), m_route(std::move(route)), m_api(std::move(api)), m_nodes(std::move(nodes)), m_users(users),
      m_webSocket(webSocket), m_navigator(navigator), m_toasts(toasts), m_images(images), m_join(std::move(join)),
      m_rooms(m_route.gameId) {
    setObjectName(QStringLiteral("GameRoomsPage"));
    m_prompt = [](QWidget *context, std::function<QCoro::Task<void>(QString)> submit) {
        return PasswordInputDialog::show(context, std::move(submit));
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_title = new GameRoomsTitleBar(
        m_route.gameTitle, [this] { goBack(); }, this);
    outer->addWidget(m_title);

    m_body = new GameRoomsBody([this] { reload(); }, this);
    QScrollArea *scroll = m_body->scrollArea();
    scroll->viewport()->installEventFilter(this);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (!m_rooms.isLoadingMore() && m_rooms.hasMore() && value == scroll->verticalScrollBar()->maximum())
            loadMore();
    });
    outer->addWidget(m_body, 1);

    GameRoomsBottomBar::Callbacks bar;
    bar.search = [this] { search(); };
    bar.noPasswordToggled = [this](bool on) { setNoPasswordFilter(on); };
    bar.joinByNumber = [this] { openJoinByNumber(); };
    bar.create = [this] { openCreateRoom(); };
    m_bottomBar = new GameRoomsBottomBar(std::move(bar), this);
    outer->addWidget(m_bottomBar);

    m_listener = m_webSocket.addListener(kPushType, [self = QPointer(this)](const QJsonObject &body) {
        if (self)
            self->handleGameHallChange(body);
    });
    reload();
    m_tasks.start(loadRoomTotal());
}

GameRoomsPage::~GameRoomsPage() { m_webSocket.removeListener(kPushType, m_listener); }

QString GameRoomsPage::playerCountText() const { return m_title->playerCountText(); }

QString GameRoomsPage::roomCountText() const { return m_title->roomCountText(); }

bool GameRoomsPage::countersShown() const { return m_title->countersShown(); }

AppTextField *GameRoomsPage::searchField() const { return m_bottomBar->searchField(); }

QCheckBox *GameRoomsPage::noPasswordBox() const { return m_bottomBar->noPasswordBox(); }

QScrollArea *GameRoomsPage::scrollArea() const { return m_body->scrollArea(); }

QWidget *GameRoomsPage::grid() const { return m_body->grid(); }

QWidget *GameRoomsPage::cardFor(const QString &roomId) const {
    const qsizetype at = m_cards.keys().indexOf(roomId);
    return at < 0 ? nullptr : m_cards.rows().at(at);
}

AppButton *GameRoomsPage::joinButtonFor(const QString &roomId) const {
    const qsizetype at = m_cards.keys().indexOf(roomId);
    return at < 0 ? nullptr : m_cards.rows().at(at)->joinButton();
}

void GameRoomsPage::reload(bool refresh) {
    if (refresh)
        m_rooms.restartPaging();
    m_tasks.start(loadRooms());
}

void GameRoomsPage::refresh() { reload(true); }

void GameRoomsPage::search() {
    m_rooms.applySearch(searchField()->text());
    reload();
}

void GameRoomsPage::setNoPasswordFilter(bool on) {
    m_rooms.setNoPasswordFilter(on);
    QCheckBox *box = noPasswordBox();
    if (box->isChecked() != on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    reload();
}

void GameRoomsPage::toggleNoPasswordFilter() { setNoPasswordFilter(!m_rooms.noPasswordFilter()); }

void GameRoomsPage::loadMore() { m_tasks.start(loadMoreRooms()); }

void GameRoomsPage::setState(State state) {
    m_rooms.setView(state);
    m_body->showView(state);
    m_title->setCountersVisible(state != State::loading);
}

QCoro::Task<void> GameRoomsPage::loadRooms() {
    // Only the latest full load is applied; a page of more rooms from before it is dropped too.
    const quint64 ticket = m_fullLoads.next();
    m_moreLoads.invalidate();
    m_rooms.setLoadingMore(false);
    m_body->setMoreSpinnerVisible(false);
    setState(State::loading);
    const QString needle = m_rooms.appliedSearch();
    try {
        auto request = m_api.getRoomPage(m_route.gameId, m_rooms.noPasswordFilter(),
                                         PaginationParams{m_rooms.currentPage(), kPageSize});
        PaginationResult<GameRoom> page = co_await m_tasks.guard(std::move(request));
        if (!m_fullLoads.isCurrent(ticket))
            co_return;
        m_rooms.takeFirstPage(page.list, page.isNested, needle);
        syncCards();
        setState(m_rooms.rooms().isEmpty() ? State::empty : State::listing);
    } catch (const std::exception &) {
        if (!m_fullLoads.isCurrent(ticket))
            co_return;
        setState(State::failed);
    }
}

QCoro::Task<void> GameRoomsPage::loadMoreRooms() {
    if (m_rooms.isLoadingMore() || !m_rooms.hasMore())
        co_return;
    const quint64 ticket = m_moreLoads.next();
    m_rooms.setLoadingMore(true);
    m_body->setMoreSpinnerVisible(true);
    const int next = m_rooms.currentPage() + 1;
    const QString needle = m_rooms.appliedSearch();
    try {
        auto request = m_api.getRoomPage(m_route.gameId, m_rooms.noPasswordFilter(), PaginationParams{next, kPageSize});
        PaginationResult<GameRoom> page = co_await m_tasks.guard(std::move(request));
        if (!m_moreLoads.isCurrent(ticket))
            co_return;
        m_rooms.setLoadingMore(false);
        m_body->setMoreSpinnerVisible(false);
        m_rooms.takeNextPage(next, page.list, page.isNested, needle);
        syncCards();
        if (m_rooms.view() == State::empty && !m_rooms.rooms().isEmpty())
            setState(State::listing);
    } catch (const std::exception &) {
        if (!m_moreLoads.isCurrent(ticket))
            co_return;
        m_rooms.setLoadingMore(false);
        m_body->setMoreSpinnerVisible(false);
    }
}

QCoro::Task<void> GameRoomsPage::loadRoomTotal() {
    try {
        auto request = m_api.getRoomTotal(m_route.gameId);
        const QMap<QString, qint64> total = co_await m_tasks.guard(std::move(request));
        m_rooms.takeTotals(total);
        updateCounters();
    } catch (const std::exception &) {
        // The counters stay as they are.
    }
}

void GameRoomsPage::updateCounters() { m_title->setCounts(m_rooms.playerCount(), m_rooms.roomCount()); }

void GameRoomsPage::syncCards() {
    QPointer self(this);
    auto onJoin = [self](GameRoom room) {
        if (self)
            self->m_tasks.start(self->joinRoom(std::move(room)));
    };
    RoomListGrid *grid = m_body->grid();
    auto changes = m_cards.sync(
        m_rooms.rooms(), [](const GameRoom &room) { return room.id; },
        [this, onJoin, grid](const GameRoom &room) { return new RoomListCard(room, m_images, onJoin, grid); },
        [](RoomListCard *card, const GameRoom &room) { card->setRoom(room); });
    for (RoomListCard *gone : std::as_const(changes.removed))
        gone->deleteLater();
    for (RoomListCard *card : std::as_const(changes.removed))
        card->hide();
    grid->setCards(m_cards.rows());
    setJoining(m_rooms.joiningRoomId());
    emit roomsChanged();
}

void GameRoomsPage::setJoining(std::optional<QString> roomId) {
    m_rooms.setJoiningRoomId(std::move(roomId));
    const std::optional<QString> &joining = m_rooms.joiningRoomId();
    const QStringList &keys = m_cards.keys();
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_cards.rows().at(i)->setJoining(joining && *joining == keys.at(i));
}

void GameRoomsPage::handleGameHallChange(const QJsonObject &body) {
    const GameRoomsState::HallChange change = m_rooms.applyHallChange(body, searchField()->text().trimmed().toLower());
    if (change.counters)
        updateCounters();
    if (!change.rooms)
        return;
    syncCards();
    if (m_rooms.view() == State::empty || m_rooms.view() == State::listing)
        setState(m_rooms.rooms().isEmpty() ? State::empty : State::listing);
}

namespace {
// The prompt's submit action outlives nothing: a closed page fails the join.
QCoro::Task<void> joinThrough(QPointer<GameRoomsPage> page, QString roomNo, std::optional<QString> password) {
    if (!page)
        throw std::runtime_error(kJoinFailed.toStdString());
    auto join = page->doJoinRoom(std::move(roomNo), std::move(password));
    co_await join;
}
} // namespace

QCoro::Task<void> GameRoomsPage::joinRoom(GameRoom room) {
    QPointer self(this);
    setJoining(room.id);
    if (room.hasPassword()) {
        setJoining(std::nullopt);
        const QString roomNo = room.roomNo;
        std::function<QCoro::Task<void>(QString)> submit = [self, roomNo](QString password) {
            return joinThrough(self, roomNo, std::optional<QString>(std::move(password)));
        };
        auto prompt = m_prompt(this, std::move(submit));
        co_await m_tasks.guard(std::move(prompt));
        co_return;
    }
    try {
        auto join = doJoinRoom(room.roomNo, std::nullopt);
        co_await m_tasks.guard(std::move(join));
    } catch (const std::exception &) {
        // The REST client or the engine has told the member why.
    }
    if (self)
        setJoining(std::nullopt);
}

QCoro::Task<void> GameRoomsPage::doJoinRoom(QString roomNo, std::optional<QString> password) {
    QPointer self(this);
    auto lookup = m_api.getRoomByRoomNo(roomNo, password);
    const QJsonObject reply = co_await m_tasks.guard(std::move(lookup));
    if (!self)
        throw std::runtime_error(kJoinFailed.toStdString());
    RoomJoinTarget target{GameRoomsState::idText(reply.value(QStringLiteral("gameRoomId"))),
                          reply.value(QStringLiteral("node")), reply.value(QStringLiteral("nwid")).toString(),
                          password};
    // The engine opens the room's page on success, which may close this one: nothing of it is read after.
    auto joining = verifyAndJoinRoom(m_api, m_join, std::move(target), self.data());
    const bool joined = co_await m_tasks.guard(std::move(joining));
    if (!joined)
        throw std::runtime_error(kJoinFailed.toStdString());
}

void GameRoomsPage::openJoinByNumber() {
    QPointer self(this);
    JoinRoomByIdDialog::Submit submit = [self](QString roomNo, std::optional<QString> password) {
        return joinThrough(self, std::move(roomNo), std::move(password));
    };
    m_tasks.start(JoinRoomByIdDialog::show(this, std::move(submit)));
}

void GameRoomsPage::openCreateRoom() {
    std::optional<QString> nickname;
    if (m_users)
        if (const auto user = m_users->getCurrentUser())
            nickname = user->nickname;
    (new CreateRoomDialog(this, m_route.gameId, m_api, m_nodes, m_toasts, nickname, m_join))->open();
}

bool GameRoomsPage::eventFilter(QObject *watched, QEvent *event) {
    QScrollArea *scroll = m_body->scrollArea();
    if (watched == scroll->viewport() && event->type() == QEvent::Wheel && m_rooms.view() == State::listing) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = scroll->verticalScrollBar();
        // Pulling past the top refreshes; pushing past the end asks for more, as a scroll to the end does.
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum()) {
            refresh();
            return true;
        }
        if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum() && !m_rooms.isLoadingMore() &&
            m_rooms.hasMore())
            loadMore();
    }
    return QWidget::eventFilter(watched, event);
}

void GameRoomsPage::goBack() {
    if (m_route.gameClassId == QLatin1String("search-game")) {
        m_navigator.go(QStringLiteral("/games/hot-game"),
                       QVariantMap{{QStringLiteral("className"), QStringLiteral("热门游戏")}});
        return;
    }
    m_navigator.go(QStringLiteral("/games/") + game_navigation::segment(m_route.gameClassId),
                   QVariantMap{{QStringLiteral("className"), m_route.gameClassName}});
}

} // namespace kivo

#include "pages/game/rooms/game_rooms_page.h"

#include "pages/game/game_navigation.h"
#include "pages/game/game_text.h"
#include "pages/game/load_error_view.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "pages/game/rooms/password_input_dialog.h"
#include "services/navigator.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "style/style_sheet.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/start_detached.h"
#include "widgets/busy_spinner.h"
#include "widgets/form/app_button.h"
#include "widgets/form/app_text_field.h"
#include "widgets/game/loading/game_rooms_skeleton.h"
#include "widgets/user/user_avatar.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <stdexcept>

namespace kivo {

namespace {

const QString kJoinFailed = QStringLiteral("加入房间失败");

// Ids and counters may come as numbers or texts; a whole number becomes its decimal text.
QString idText(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return {};
}

// "允许加入" or "禁止加入": text and icon in the status colour over a 15 % wash of it.
class StatusMark : public QWidget {
public:
    explicit StatusMark(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("roomStatus"));
        setFixedHeight(24);
    }
    void setAllowed(bool allowed) {
        m_allowed = allowed;
        QFont f = font();
        f.setPixelSize(12);
        setFont(f);
        setFixedWidth(QFontMetrics(f).horizontalAdvance(text()) + 14 + 4 + 16);
        update();
    }
    QString text() const { return m_allowed ? QStringLiteral("允许加入") : QStringLiteral("禁止加入"); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_allowed ? ThemeHelper::tokens().roomOpen : ThemeHelper::tokens().roomClosed;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(ThemeHelper::withOpacity(colour, 0.15));
        painter.drawRoundedRect(box, 4, 4);
        const QPixmap icon = IconFont::pixmap(m_allowed ? QStringLiteral("check_circle") : QStringLiteral("cancel"), 14,
                                              colour, devicePixelRatioF());
        painter.drawPixmap(QPointF(8, (height() - 14) / 2.0), icon);
        painter.setPen(colour);
        painter.drawText(QRectF(8 + 14 + 4, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool m_allowed = false;
};

// One line of text cut with an ellipsis at the label's width.
class GameRoomsPageElidedLabel : public QLabel {
public:
    explicit GameRoomsPageElidedLabel(QWidget *parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    void setFullText(const QString &text) {
        m_full = text;
        setToolTip(text);
        relabel();
    }
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        relabel();
    }

private:
    void relabel() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
    QString m_full;
};

} // namespace

// A room's card in the grid.
class RoomListCard : public QWidget {
public:
    RoomListCard(const GameRoom &room, ImageLoader &images, std::function<void(GameRoom)> onJoin, QWidget *parent)
        : QWidget(parent), m_onJoin(std::move(onJoin)) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        m_avatar = new UserAvatar(room.headPortrait, 48, &images, this);
        m_avatar->setOnline(true);
        top->addWidget(m_avatar);
        m_title = new GameRoomsPageElidedLabel(this);
        m_title->setObjectName(QStringLiteral("roomTitle"));
        m_title->setFont(game_text::font(16, true));
        top->addWidget(m_title, 1);
        m_lock = new QLabel(this);
        m_lock->setObjectName(QStringLiteral("roomLock"));
        top->addWidget(m_lock);
        column->addLayout(top);

        auto *players = new QHBoxLayout;
        players->setSpacing(6);
        m_people = new QLabel(this);
        players->addWidget(m_people);
        m_players = new QLabel(this);
        m_players->setObjectName(QStringLiteral("roomPlayers"));
        AppStyle::setTextRole(m_players, AppStyle::TextRole::secondary);
        players->addWidget(m_players, 1);
        column->addLayout(players);
        column->addStretch(1);

        auto *bottom = new QHBoxLayout;
        m_status = new StatusMark(this);
        bottom->addWidget(m_status, 0, Qt::AlignVCenter);
        bottom->addStretch(1);
        AppButtonOptions options;
        options.text = QStringLiteral("加入");
        options.height = 30;
        options.loadingText = QString();
        options.padding = QMargins(16, 4, 16, 4);
        m_join = new AppButton(options, this);
        m_join->setObjectName(QStringLiteral("roomJoin"));
        bottom->addWidget(m_join);
        column->addLayout(bottom);
        setRoom(room);
        applyTheme();
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyTheme(); });
    }

    void applyTheme() {
        const QColor icon = ThemeHelper::secondaryTextColor();
        m_lock->setPixmap(IconFont::pixmap(QStringLiteral("lock"), 18, icon, devicePixelRatioF()));
        m_people->setPixmap(IconFont::pixmap(QStringLiteral("people"), 16, icon, devicePixelRatioF()));
        update();
    }

    void setRoom(const GameRoom &room) {
        m_room = room;
        setObjectName(QStringLiteral("roomCard_") + room.id);
        m_avatar->setHeadPortrait(room.headPortrait);
        m_title->setFullText(room.title);
        m_lock->setVisible(room.hasPassword());
        m_players->setText(QStringLiteral("%1/%2 玩家").arg(room.joinCount).arg(room.maxHeadcount));
        m_status->setAllowed(room.isAllowJoin);
        applyJoining();
    }

    void setJoining(bool joining) {
        m_joining = joining;
        applyJoining();
    }

    AppButton *joinButton() const { return m_join; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, QRectF(rect()), 8, ThemeHelper::cardColor());
    }

private:
    void applyJoining() {
        m_join->setLoading(m_joining);
        m_join->setButtonDisabled(!m_room.isAllowJoin || m_joining);
        const GameRoom room = m_room;
        auto onJoin = m_onJoin;
        m_join->setOnPressed([onJoin, room] { onJoin(room); });
    }

    GameRoom m_room;
    std::function<void(GameRoom)> m_onJoin;
    UserAvatar *m_avatar = nullptr;
    GameRoomsPageElidedLabel *m_title = nullptr;
    QLabel *m_lock = nullptr;
    QLabel *m_players = nullptr;
    QLabel *m_people = nullptr;
    StatusMark *m_status = nullptr;
    AppButton *m_join = nullptr;
    bool m_joining = false;
};

// Lays the cards out by the page's column rule; its height follows its width.
class RoomListGrid : public QWidget {
public:
    explicit RoomListGrid(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("roomGrid"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setCards(QList<RoomListCard *> cards) {
        m_cards = std::move(cards);
        relayout();
        updateGeometry();
    }
    const QList<RoomListCard *> &cards() const { return m_cards; }
    int columns() const { return GameRoomsPage::columnsFor(inner(width())); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const qreal available = inner(width);
        const int columns = GameRoomsPage::columnsFor(available);
        const qreal cell = GameRoomsPage::cellWidthFor(available);
        const qsizetype rows = (m_cards.size() + columns - 1) / columns;
        const qreal height = cell / 1.9;
        return int(std::ceil(2 * GameRoomsPage::kMargin + rows * height +
                             std::max<qsizetype>(0, rows - 1) * GameRoomsPage::kGap));
    }
    QSize sizeHint() const override { return {840, heightForWidth(840)}; }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(); }

private:
    static qreal inner(int width) { return std::max(0, width - 2 * GameRoomsPage::kMargin); }
    void relayout() {
        const qreal available = inner(width());
        const int columns = GameRoomsPage::columnsFor(available);
        const qreal cell = GameRoomsPage::cellWidthFor(available);
        const qreal height = cell / 1.9;
        for (qsizetype i = 0; i < m_cards.size(); ++i) {
            const qsizetype row = i / columns;
            const qsizetype column = i % columns;
            const QRectF box(GameRoomsPage::kMargin + column * (cell + GameRoomsPage::kGap),
                             GameRoomsPage::kMargin + row * (height + GameRoomsPage::kGap), cell, height);
            m_cards[i]->setGeometry(box.toAlignedRect().adjusted(0, 0, -1, -1));
            m_cards[i]->show();
        }
    }

    QList<RoomListCard *> m_cards;
};

int GameRoomsPage::columnsFor(qreal width) { return std::max(1, int(std::ceil(width / (kNominalCell + kGap)))); }

qreal GameRoomsPage::cellWidthFor(qreal width) {
    const int columns = columnsFor(width);
    return std::max<qreal>(0, (width - (columns - 1) * kGap) / columns);
}

GameRoomsPage::GameRoomsPage(Route route, GameRoomsApi api, GameNodesApi nodes, UserService *users,
                             WebSocketService &webSocket, Navigator &navigator, Toaster &toasts, ImageLoader &images,
                             EngineJoin join, QWidget *parent)
    : QWidget(parent), m_route(std::move(route)), m_api(std::move(api)), m_nodes(std::move(nodes)), m_users(users),
      m_webSocket(webSocket), m_navigator(navigator), m_toasts(toasts), m_images(images), m_join(std::move(join)) {
    setObjectName(QStringLiteral("GameRoomsPage"));
    m_prompt = [](QWidget *context, std::function<QCoro::Task<void>(QString)> submit) {
        return PasswordInputDialog::show(context, std::move(submit));
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar: back, game title, counters.
    auto *title = new QWidget(this);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 12, 16, 12);
    titleRow->setSpacing(8);
    auto *back = new QToolButton(title);
    back->setObjectName(QStringLiteral("roomsBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, &GameRoomsPage::goBack);
    titleRow->addWidget(back);
    auto *heading = new QLabel(m_route.gameTitle, title);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("roomsTitle"));
    heading->setFont(game_text::font(18, true));
    titleRow->addWidget(heading, 1);
    m_counters = new QWidget(title);
    auto *counters = new QHBoxLayout(m_counters);
    counters->setContentsMargins(0, 0, 0, 0);
    counters->setSpacing(6);
    auto counter = [this, counters](const QString &name) {
        auto *mark = new QLabel(m_counters);
        counters->addWidget(mark);
        auto *label = new QLabel(m_counters);
        label->setObjectName(name);
        counters->addWidget(label);
        return std::pair{mark, label};
    };
    QLabel *playerMark = nullptr;
    QLabel *roomMark = nullptr;
    std::tie(playerMark, m_players) = counter(QStringLiteral("roomsPlayerCount"));
    counters->addSpacing(12);
    std::tie(roomMark, m_roomsLabel) = counter(QStringLiteral("roomsRoomCount"));
    titleRow->addWidget(m_counters);
    outer->addWidget(title);

    // Body: loading, failed, no rooms, rooms.
    m_stack = new QStackedWidget(this);
    m_skeleton = new GameRoomsSkeleton(m_stack);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { reload(); }, m_stack);
    m_error->setObjectName(QStringLiteral("roomsError"));
    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("roomsEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto *emptyIcon = new QLabel(m_empty);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(QStringLiteral("暂无房间"), m_empty);
    emptyText->setFont(game_text::font(16));
    emptyColumn->addWidget(emptyText, 0, Qt::AlignHCenter);
    auto *emptyHint = new QLabel(QStringLiteral("点击下方\"创建房间\"按钮创建一个新房间"), m_empty);
    emptyHint->setFont(game_text::font(13));
    AppStyle::setTextRole(emptyHint, AppStyle::TextRole::secondary);
    emptyColumn->addWidget(emptyHint, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("roomsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppStyle::setSurface(m_scroll->viewport(), AppStyle::Surface::transparent);
    auto *column = new QWidget(m_scroll);
    AppStyle::setSurface(column, AppStyle::Surface::transparent);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_grid = new RoomListGrid(column);
    columnLayout->addWidget(m_grid);
    m_moreSpinner = new BusySpinner(24, 2.5, std::nullopt, column);
    m_moreSpinner->setObjectName(QStringLiteral("roomsMoreSpinner"));
    // Its place stays while hidden, so the end of the list does not move when a page arrives or fails.
    QSizePolicy keep = m_moreSpinner->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_moreSpinner->setSizePolicy(keep);
    m_moreSpinner->hide();
    columnLayout->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);
    m_scroll->setWidget(column);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_loadingMore && m_hasMore && value == m_scroll->verticalScrollBar()->maximum())
            loadMore();
    });
    for (QWidget *page : {m_skeleton, m_error, m_empty, static_cast<QWidget *>(m_scroll)})
        m_stack->addWidget(page);
    outer->addWidget(m_stack, 1);

    // Bottom bar: search, no-password filter, join by number, create.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("roomsBottomBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    barRow->setSpacing(12);
    m_search = new AppTextField(QStringLiteral("搜索房间号或名称"), bar);
    m_search->setObjectName(QStringLiteral("roomsSearch"));
    m_search->setFixedSize(200, 32);
    QAction *magnifier = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::returnPressed, this, &GameRoomsPage::search);
    barRow->addWidget(m_search);
    m_noPassword = new QCheckBox(QStringLiteral("无密码"), bar);
    m_noPassword->setObjectName(QStringLiteral("roomsNoPassword"));
    connect(m_noPassword, &QCheckBox::toggled, this, &GameRoomsPage::setNoPasswordFilter);
    barRow->addWidget(m_noPassword);
    barRow->addStretch(1);
    AppButtonOptions joinOptions;
    joinOptions.text = QStringLiteral("加入房间");
    joinOptions.height = 32;
    joinOptions.padding = QMargins(16, 4, 16, 4);
    joinOptions.onPressed = [this] { openJoinByNumber(); };
    auto *joinByNumber = new AppButton(joinOptions, bar);
    RoomForm::followTheme(joinByNumber, [] {
        const QColor primary = ThemeHelper::primaryColor();
        return std::tuple{ThemeHelper::withOpacity(primary, 0), primary, primary};
    });
    joinByNumber->setObjectName(QStringLiteral("roomsJoinByNumber"));
    barRow->addWidget(joinByNumber);
    AppButtonOptions createOptions;
    createOptions.text = QStringLiteral("创建房间");
    createOptions.height = 32;
    createOptions.padding = QMargins(16, 4, 16, 4);
    createOptions.onPressed = [this] { openCreateRoom(); };
    auto *create = new AppButton(createOptions, bar);
    create->setObjectName(QStringLiteral("roomsCreate"));
    barRow->addWidget(create);
    outer->addWidget(bar);

    // Pictures drawn in theme colours are drawn again when the theme changes.
    auto applyTheme = [this, back, playerMark, roomMark, emptyIcon, magnifier] {
        const qreal ratio = devicePixelRatioF();
        back->setIcon(IconFont::icon(QStringLiteral("arrow_back"), 24, ThemeHelper::iconColor()));
        for (auto [mark, label, icon, colour] :
             {std::tuple{playerMark, m_players, QStringLiteral("people"), ThemeHelper::tokens().roomOpen},
              std::tuple{roomMark, m_roomsLabel, QStringLiteral("meeting_room"), ThemeHelper::tokens().roomClosed}}) {
            mark->setPixmap(IconFont::pixmap(icon, 18, colour, ratio));
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
        }
        emptyIcon->setPixmap(
            IconFont::pixmap(QStringLiteral("meeting_room"), 48, ThemeHelper::secondaryTextColor(), ratio));
        magnifier->setIcon(IconFont::icon(QStringLiteral("search"), 18, ThemeHelper::secondaryTextColor()));
        m_noPassword->setStyleSheet(
            StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::secondaryTextColor()));
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);

    m_listener = m_webSocket.addListener(kPushType, [self = QPointer(this)](const QJsonObject &body) {
        if (self)
            self->handleGameHallChange(body);
    });
    reload();
    startDetached(loadRoomTotal());
}

GameRoomsPage::~GameRoomsPage() { m_webSocket.removeListener(kPushType, m_listener); }

QWidget *GameRoomsPage::grid() const { return m_grid; }

QString GameRoomsPage::playerCountText() const { return m_players->text(); }

QString GameRoomsPage::roomCountText() const { return m_roomsLabel->text(); }

bool GameRoomsPage::countersShown() const { return !m_counters->isHidden(); }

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
        m_currentPage = 1;
    startDetached(loadRooms());
}

void GameRoomsPage::refresh() { reload(true); }

void GameRoomsPage::search() {
    m_appliedSearch = m_search->text().trimmed().toLower();
    m_currentPage = 1;
    reload();
}

void GameRoomsPage::setNoPasswordFilter(bool on) {
    m_noPasswordFilter = on;
    if (m_noPassword->isChecked() != on) {
        const QSignalBlocker quiet(m_noPassword);
        m_noPassword->setChecked(on);
    }
    m_currentPage = 1;
    reload();
}

void GameRoomsPage::toggleNoPasswordFilter() { setNoPasswordFilter(!m_noPasswordFilter); }

void GameRoomsPage::loadMore() { startDetached(loadMoreRooms()); }

void GameRoomsPage::setState(State state) {
    m_state = state;
    QWidget *page = m_skeleton;
    switch (state) {
    case State::loading:
        break;
    case State::failed:
        page = m_error;
        break;
    case State::empty:
        page = m_empty;
        break;
    case State::listing:
        page = m_scroll;
        break;
    }
    m_stack->setCurrentWidget(page);
    m_counters->setVisible(state != State::loading);
}

bool GameRoomsPage::matchesSearch(const GameRoom &room, const QString &needle) const {
    return needle.isEmpty() || room.title.toLower().contains(needle) || room.roomNo.toLower().contains(needle);
}

QCoro::Task<void> GameRoomsPage::loadRooms() {
    QPointer self(this);
    // Only the latest full load is applied; a page of more rooms from before it is dropped too.
    const quint64 ticket = m_fullLoads.next();
    m_moreLoads.invalidate();
    m_loadingMore = false;
    m_moreSpinner->hide();
    setState(State::loading);
    const QString needle = m_appliedSearch;
    try {
        auto request =
            m_api.getRoomPage(m_route.gameId, m_noPasswordFilter, PaginationParams{m_currentPage, kPageSize});
        PaginationResult<GameRoom> page = co_await request;
        if (!self || !m_fullLoads.isCurrent(ticket))
            co_return;
        m_rooms.clear();
        for (const GameRoom &room : std::as_const(page.list))
            if (matchesSearch(room, needle))
                m_rooms.append(room);
        m_hasMore = page.isNested;
        syncCards();
        setState(m_rooms.isEmpty() ? State::empty : State::listing);
    } catch (const std::exception &) {
        if (!self || !m_fullLoads.isCurrent(ticket))
            co_return;
        setState(State::failed);
    }
}

QCoro::Task<void> GameRoomsPage::loadMoreRooms() {
    if (m_loadingMore || !m_hasMore)
        co_return;
    QPointer self(this);
    const quint64 ticket = m_moreLoads.next();
    m_loadingMore = true;
    m_moreSpinner->show();
    const int next = m_currentPage + 1;
    const QString needle = m_appliedSearch;
    try {
        auto request = m_api.getRoomPage(m_route.gameId, m_noPasswordFilter, PaginationParams{next, kPageSize});
        PaginationResult<GameRoom> page = co_await request;
        if (!self || !m_moreLoads.isCurrent(ticket))
            co_return;
        m_loadingMore = false;
        m_moreSpinner->hide();
        m_currentPage = next;
        for (const GameRoom &room : std::as_const(page.list)) {
            if (!matchesSearch(room, needle))
                continue;
            // The list shifts while paging: a room already shown takes its newer state in place.
            auto listed = std::find_if(m_rooms.begin(), m_rooms.end(),
                                       [&room](const GameRoom &shown) { return shown.id == room.id; });
            if (listed != m_rooms.end())
                *listed = room;
            else
                m_rooms.append(room);
        }
        m_hasMore = page.isNested;
        syncCards();
        if (m_state == State::empty && !m_rooms.isEmpty())
            setState(State::listing);
    } catch (const std::exception &) {
        if (!self || !m_moreLoads.isCurrent(ticket))
            co_return;
        m_loadingMore = false;
        m_moreSpinner->hide();
    }
}

QCoro::Task<void> GameRoomsPage::loadRoomTotal() {
    QPointer self(this);
    try {
        auto request = m_api.getRoomTotal(m_route.gameId);
        const QMap<QString, qint64> total = co_await request;
        if (!self)
            co_return;
        m_roomCount = total.value(QStringLiteral("roomCount"), 0);
        m_playerCount = total.value(QStringLiteral("playerCount"), 0);
        updateCounters();
    } catch (const std::exception &) {
        // The counters stay as they are.
    }
}

void GameRoomsPage::updateCounters() {
    m_players->setText(QString::number(m_playerCount) + QStringLiteral(" 玩家"));
    m_roomsLabel->setText(QString::number(m_roomCount) + QStringLiteral(" 房间"));
}

void GameRoomsPage::syncCards() {
    QPointer self(this);
    auto onJoin = [self](GameRoom room) {
        if (self)
            startDetached(self->joinRoom(std::move(room)));
    };
    auto changes = m_cards.sync(
        m_rooms, [](const GameRoom &room) { return room.id; },
        [this, onJoin](const GameRoom &room) { return new RoomListCard(room, m_images, onJoin, m_grid); },
        [](RoomListCard *card, const GameRoom &room) { card->setRoom(room); });
    for (RoomListCard *gone : std::as_const(changes.removed))
        gone->deleteLater();
    for (RoomListCard *card : std::as_const(changes.removed))
        card->hide();
    m_grid->setCards(m_cards.rows());
    setJoining(m_joiningRoomId);
    emit roomsChanged();
}

void GameRoomsPage::setJoining(std::optional<QString> roomId) {
    m_joiningRoomId = std::move(roomId);
    const QStringList &keys = m_cards.keys();
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_cards.rows().at(i)->setJoining(m_joiningRoomId && *m_joiningRoomId == keys.at(i));
}

void GameRoomsPage::handleGameHallChange(const QJsonObject &body) {
    const QString type = body.value(QStringLiteral("type")).toString();
    const QJsonValue gameIdValue = body.value(QStringLiteral("gameId"));
    const bool ours = !gameIdValue.isUndefined() && !gameIdValue.isNull() && idText(gameIdValue) == m_route.gameId;
    // The counters are this game's: totals pushed with another game's change are not taken.
    const QJsonValue totals = body.value(QStringLiteral("roomTotal"));
    if (ours && totals.isObject()) {
        const QJsonObject total = totals.toObject();
        bool ok = false;
        const qint64 rooms = idText(total.value(QStringLiteral("roomCount"))).toLongLong(&ok, 10);
        if (ok)
            m_roomCount = rooms;
        const qint64 players = idText(total.value(QStringLiteral("playerCount"))).toLongLong(&ok, 10);
        if (ok)
            m_playerCount = players;
        updateCounters();
    }
    if (!ours)
        return;
    const QJsonValue item = body.value(QStringLiteral("gameRoomItem"));
    const bool create = type == QLatin1String("createRoom");
    const bool update = type == QLatin1String("updateRoom") || type == QLatin1String("exitRoom");
    if (type == QLatin1String("deleteRoom")) {
        const QJsonValue idValue = body.value(QStringLiteral("gameRoomId"));
        if (idValue.isUndefined() || idValue.isNull())
            return;
        const QString id = idText(idValue);
        if (m_rooms.removeIf([&id](const GameRoom &room) { return room.id == id; }) == 0)
            return;
    } else if (create || update) {
        if (!item.isObject())
            return;
        GameRoom room;
        try {
            room = GameRoom::fromJson(item.toObject());
        } catch (const std::exception &) {
            return;
        }
        auto listed = std::find_if(m_rooms.begin(), m_rooms.end(),
                                   [&room](const GameRoom &shown) { return shown.id == room.id; });
        if (create) {
            if (!matchesSearch(room, m_search->text().trimmed().toLower()))
                return;
            if (m_noPasswordFilter && room.isPassword != QLatin1String("0"))
                return;
            // A repeated announcement of a listed room refreshes it where it is.
            if (listed != m_rooms.end())
                *listed = room;
            else
                m_rooms.prepend(room);
        } else {
            if (listed == m_rooms.end())
                return;
            *listed = room;
        }
    } else {
        return;
    }
    syncCards();
    if (m_state == State::empty || m_state == State::listing)
        setState(m_rooms.isEmpty() ? State::empty : State::listing);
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
        co_await prompt;
        co_return;
    }
    try {
        auto join = doJoinRoom(room.roomNo, std::nullopt);
        co_await join;
    } catch (const std::exception &) {
        // The REST client or the engine has told the member why.
    }
    if (self)
        setJoining(std::nullopt);
}

QCoro::Task<void> GameRoomsPage::doJoinRoom(QString roomNo, std::optional<QString> password) {
    QPointer self(this);
    auto lookup = m_api.getRoomByRoomNo(roomNo, password);
    const QJsonObject reply = co_await lookup;
    if (!self)
        throw std::runtime_error(kJoinFailed.toStdString());
    RoomJoinTarget target{idText(reply.value(QStringLiteral("gameRoomId"))), reply.value(QStringLiteral("node")),
                          reply.value(QStringLiteral("nwid")).toString(), password};
    // The engine opens the room's page on success, which may close this one: nothing of it is read after.
    auto joining = verifyAndJoinRoom(m_api, m_join, std::move(target), self.data());
    const bool joined = co_await joining;
    if (!joined)
        throw std::runtime_error(kJoinFailed.toStdString());
}

void GameRoomsPage::openJoinByNumber() {
    QPointer self(this);
    JoinRoomByIdDialog::Submit submit = [self](QString roomNo, std::optional<QString> password) {
        return joinThrough(self, std::move(roomNo), std::move(password));
    };
    startDetached(JoinRoomByIdDialog::show(this, std::move(submit)));
}

void GameRoomsPage::openCreateRoom() {
    std::optional<QString> nickname;
    if (m_users)
        if (const auto user = m_users->getCurrentUser())
            nickname = user->nickname;
    (new CreateRoomDialog(this, m_route.gameId, m_api, m_nodes, m_toasts, nickname, m_join))->open();
}

bool GameRoomsPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_state == State::listing) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // Pulling past the top refreshes; pushing past the end asks for more, as a scroll to the end does.
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum()) {
            refresh();
            return true;
        }
        if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum() && !m_loadingMore && m_hasMore)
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

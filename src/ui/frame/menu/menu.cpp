#include "frame/menu/menu.h"
#include "services/picture_upload.h"

#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "frame/frame_services.h"
#include "frame/menu/menu_item.h"
#include "frame/menu/user_info_tooltip.h"
#include "frame/tour/app_tutorial_guide.h"
#include "images/image_loader.h"
#include "navigation/navigator.h"
#include "pages/channel/widgets/channel_text_icon.h"
#include "pages/channel/widgets/join_channel/join_channel_dialog.h"
#include "services/channel/channel_provider.h"
#include "services/game/game_room_provider.h"
#include "services/user/user_service.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/user_avatar.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kivo {

namespace {

constexpr int kLogoHeight = 24;
const QString kBattleSvg = QStringLiteral(":/assets/images/svg/battle.svg");
const QString kGameSvg = QStringLiteral(":/assets/images/svg/game.svg");

void menuGo(Navigator &navigator, const QString &path, const QVariant &extra = {}) { navigator.go(path, extra); }

// The header: the theme's title logo, and a handle that moves the window.
class MenuHeader : public QLabel {
public:
    explicit MenuHeader(QWidget *parent) : QLabel(parent) {
        setObjectName(QStringLiteral("menuHeader"));
        setFixedSize(Menu::kWidth, Menu::kHeaderHeight);
        setAlignment(Qt::AlignCenter);
        showLogo();
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { showLogo(); });
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_armed = event->button() == Qt::LeftButton; }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!m_armed || !(event->buttons() & Qt::LeftButton))
            return;
        m_armed = false;
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_armed = false; }

private:
    void showLogo() {
        const qreal dpr = devicePixelRatioF();
        QPixmap logo(ThemeHelper::titleLogoPath());
        if (logo.isNull()) {
            setPixmap({});
            return;
        }
        logo = logo.scaledToHeight(qRound(kLogoHeight * dpr), Qt::SmoothTransformation);
        logo.setDevicePixelRatio(dpr);
        setPixmap(logo);
    }
    bool m_armed = false;
};

// A 2-pixel line with 16 pixels of margin at the sides and 8 above and below.
class MenuDivider : public QWidget {
public:
    explicit MenuDivider(QWidget *parent) : QWidget(parent) { setFixedSize(Menu::kWidth, 2 + 2 * 8); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(QRect(16, 8, width() - 32, 2), ThemeHelper::dividerColor());
    }
};

QString channelTarget(const Channel &channel) {
    return QStringLiteral("/channel/") + channel.id + QLatin1Char('/') + channel.defaultChannel.value_or(QString());
}

// Shows the server's name, picture and target on its entry, replacing the icon only when it would differ.
void showChannel(MenuItem *item, const Channel &channel, const Channel *shown, ImageLoader &images,
                 Navigator &navigator) {
    const QString name = channel.name.value_or(QString());
    item->setLabel(name);
    if (!shown || shown->name != channel.name || shown->icon != channel.icon)
        item->setCustomIcon(new ChannelTextIcon(name, 48, images, channel.icon));
    const QString target = channelTarget(channel);
    item->setOnTap([target, navigator = &navigator] { menuGo(*navigator, target); });
}

// Puts the widgets into the layout in the given order, moving only those out of place.
void arrange(QBoxLayout *layout, const QList<MenuItem *> &items) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int place = static_cast<int>(i);
        if (layout->indexOf(items[i]) == place)
            continue;
        layout->removeWidget(items[i]);
        layout->insertWidget(place, items[i]);
    }
}

QCoro::Task<void> loadChannelsQuietly(ChannelProvider *channels) {
    try {
        auto loading = channels->loadChannels();
        co_await loading;
    } catch (const std::exception &) {
        // The list stays as it was; the REST client has shown the error.
    }
}

} // namespace

Menu::Menu(const FrameServices &services, const QString &currentPath, QWidget *parent)
    : QWidget(parent), m_services(services), m_path(currentPath) {
    setObjectName(QStringLiteral("Menu"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new MenuHeader(this));

    auto *scroll = verticalScrollArea(this);
    scroll->setObjectName(QStringLiteral("menuScroll"));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The entries take the focus one by one; the column itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *entries = new QVBoxLayout(content);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);

    m_messages = new MenuItem(QStringLiteral("私信"), content);
    m_messages->setObjectName(QStringLiteral("menuMessages"));
    m_messages->setIcon(QStringLiteral("message"));
    m_messages->setBadgeCount(0);
    Navigator *navigator = &m_services.navigator;
    m_messages->setOnTap([navigator] { menuGo(*navigator, QStringLiteral("/friend/friend-info/online")); });
    m_hotChannel = new MenuItem(QStringLiteral("官方推荐"), content);
    m_hotChannel->setObjectName(QStringLiteral("menuHotChannel"));
    m_hotChannel->setIcon(QStringLiteral("recommend"));
    m_hotChannel->setOnTap([navigator] { menuGo(*navigator, QStringLiteral("/hot-channel")); });
    m_cloud = new MenuItem(QStringLiteral("云服"), content);
    m_cloud->setObjectName(QStringLiteral("menuCloud"));
    m_cloud->setIcon(QStringLiteral("cloud"));
    m_cloud->setOnTap([navigator] { menuGo(*navigator, QStringLiteral("/cloud-server")); });
    m_games = new MenuItem(QString(), content);
    m_games->setObjectName(QStringLiteral("menuGames"));
    m_games->setOnTap([this] { openGames(); });
    for (MenuItem *item : {m_messages, m_hotChannel, m_cloud, m_games})
        entries->addWidget(item);
    entries->addWidget(new MenuDivider(content));
    m_channelColumn = new QVBoxLayout;
    m_channelColumn->setContentsMargins(0, 0, 0, 0);
    m_channelColumn->setSpacing(0);
    entries->addLayout(m_channelColumn);
    entries->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    m_bottom = new QVBoxLayout;
    m_bottom->setContentsMargins(0, 0, 0, kAvatarBottom);
    m_bottom->setSpacing(0);
    m_bottom->addWidget(new MenuDivider(this));
    m_addServer = new MenuItem(QStringLiteral("添加服务器"), this);
    m_addServer->setObjectName(QStringLiteral("menuAddServer"));
    m_addServer->setIcon(QStringLiteral("add"));
    m_addServer->setOnTap([this] { m_tasks.start(addServer()); });
    m_bottom->addWidget(m_addServer);
    column->addLayout(m_bottom);

    m_arrows = new ArrowKeyGroup(this, Qt::Vertical, [this] { return this->entries(); });
    for (QWidget *item : {m_messages, m_hotChannel, m_cloud, m_games, m_addServer})
        m_arrows->watch(item);

    connect(&m_services.channels, &ChannelProvider::channelsChanged, this, &Menu::updateChannels);
    connect(&m_services.gameRooms, &GameRoomProvider::changed, this, &Menu::updateGamesEntry);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    updateGamesEntry();
    updateChannels();
    loadUser();
}

void Menu::setCurrentPath(const QString &path) {
    if (path == m_path)
        return;
    m_path = path;
    updateActive();
}

void Menu::loadUser() {
    // Read once per menu: a later profile change shows when the frame is built again.
    m_user = m_services.user.getCurrentUser();
    if (!m_user)
        return;
    m_avatar = new UserAvatar(m_user->headPortrait, kAvatarSize, &m_services.images, this);
    m_avatar->setObjectName(QStringLiteral("menuAvatar"));
    m_avatar->setType(QStringLiteral("person"));
    m_avatar->setCursor(Qt::PointingHandCursor);
    m_avatar->setOnTap([this] { UserInfoTooltip::showUserInfo(this, m_services); });
    m_arrows->watch(m_avatar);
    m_bottom->addSpacing(4);
    m_bottom->addWidget(m_avatar, 0, Qt::AlignHCenter);
}

void Menu::updateChannels() {
    const QList<Channel> &channels = m_services.channels.channels();
    auto keyOf = [](const Channel &channel) { return channel.id; };
    auto make = [this](const Channel &channel) { return ChannelRow{makeChannelItem(channel), channel}; };
    auto update = [this](ChannelRow &row, const Channel &channel) {
        if (row.channel.toJson() == channel.toJson())
            return;
        showChannel(row.item, channel, &row.channel, m_services.images, m_services.navigator);
        row.channel = channel;
    };
    const auto changes = m_channelRows.sync(channels, keyOf, make, update);
    for (const ChannelRow &row : changes.removed)
        delete row.item;
    m_channelItems.clear();
    for (const ChannelRow &row : m_channelRows.rows())
        m_channelItems.append(row.item);
    arrange(m_channelColumn, m_channelItems);
    // The servers arrive after the frame is built: Tab takes them between the fixed entries and "添加服务器".
    QList<QWidget *> order(m_channelItems.cbegin(), m_channelItems.cend());
    order.append(m_addServer);
    followInTabOrder(m_games, order);
    updateActive();
}

MenuItem *Menu::makeChannelItem(const Channel &channel) {
    auto *item = new MenuItem(QString(), m_channelColumn->parentWidget());
    item->setObjectName(QStringLiteral("menuChannel_") + channel.id);
    m_arrows->watch(item);
    showChannel(item, channel, nullptr, m_services.images, m_services.navigator);
    return item;
}

QList<QWidget *> Menu::entries() const {
    QList<QWidget *> list{m_messages, m_hotChannel, m_cloud, m_games};
    for (MenuItem *item : m_channelItems)
        list.append(item);
    list.append(m_addServer);
    if (m_avatar)
        list.append(m_avatar);
    return list;
}

void Menu::updateGamesEntry() {
    const bool inRoom = m_services.gameRooms.inRoom();
    m_games->setSvgAsset(inRoom ? kBattleSvg : kGameSvg);
    m_games->setLabel(inRoom ? QStringLiteral("返回游戏房间") : QStringLiteral("P2P联机大厅"));
    updateActive();
}

void Menu::openGames() {
    const GameRoomProvider &rooms = m_services.gameRooms;
    if (rooms.inRoom() && rooms.gameRoomId() && !rooms.gameRoomId()->isEmpty()) {
        menuGo(m_services.navigator, QStringLiteral("/games/room-detail/") + *rooms.gameRoomId());
        return;
    }
    menuGo(m_services.navigator, QStringLiteral("/games/hot-game"),
           QVariantMap{{QStringLiteral("className"), QStringLiteral("热门游戏")}});
}

void Menu::updateActive() {
    m_messages->setActive(m_path.contains(QLatin1String("/friend")));
    m_hotChannel->setActive(m_path.contains(QLatin1String("/hot-channel")));
    m_cloud->setActive(m_path.contains(QLatin1String("/cloud-server")));
    m_games->setActive(m_path.contains(QLatin1String("/games")));
    for (const ChannelRow &row : m_channelRows.rows())
        row.item->setActive(m_path.contains(QStringLiteral("/channel/") + row.channel.id));
}

QCoro::Task<void> Menu::addServer() {
    auto *dialog = new JoinChannelDialog(
        this,
        {m_services.api, m_services.channels, &m_services.navigator, &m_services.images,
         ImagePickerDialog::Source{serverPictureUpload(m_services.api, m_services.toasts), {}, &m_services.toasts}});
    dialog->open();
    auto closing = dialog->result();
    const QVariant result = co_await m_tasks.guard(std::move(closing));
    if (result.typeId() != QMetaType::Bool || !result.toBool())
        co_return;
    m_tasks.start(loadChannelsQuietly(&m_services.channels));
}

void Menu::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    QTimer::singleShot(0, this, &Menu::afterFirstFrame);
}

void Menu::afterFirstFrame() {
    m_tasks.start(loadChannelsQuietly(&m_services.channels));
    m_services.tour.showTutorial(this);
}

void Menu::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::cardColor());
}

} // namespace kivo

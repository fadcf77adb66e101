#pragma once

#include "frame/frame_services.h"
#include "models/channel/channel.h"
#include "models/user.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace kivo {

class ArrowKeyGroup;
class MenuItem;
class UserAvatar;

// The signed-in frame's side menu: the areas, the member's servers, "添加服务器" and the user's
// avatar. 72 pixels wide; the coach marks find its entries by name. Tab reaches the entries, the arrows move
// through them top to bottom.
class Menu : public QWidget {
    Q_OBJECT
public:
    Menu(const FrameServices &services, const QString &currentPath, QWidget *parent = nullptr);

    static constexpr int kWidth = 72;
    static constexpr int kHeaderHeight = 46;
    static constexpr int kAvatarSize = 44;
    static constexpr int kAvatarBottom = 12;

    const QString &currentPath() const { return m_path; }
    // The frame calls this with every navigation it stays on screen for.
    void setCurrentPath(const QString &path);

    MenuItem *messagesItem() const { return m_messages; }
    MenuItem *hotChannelItem() const { return m_hotChannel; }
    MenuItem *cloudItem() const { return m_cloud; }
    MenuItem *gamesItem() const { return m_games; }
    MenuItem *addServerItem() const { return m_addServer; }
    const QList<MenuItem *> &channelItems() const { return m_channelItems; }
    UserAvatar *avatar() const { return m_avatar; }
    const std::optional<User> &user() const { return m_user; }
    // The entries in their order on screen.
    QList<QWidget *> entries() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadUser();
    void updateChannels();
    MenuItem *makeChannelItem(const Channel &channel);
    void updateGamesEntry();
    void updateActive();
    void openGames();
    QCoro::Task<void> addServer();
    void afterFirstFrame();

    FrameServices m_services;
    QString m_path;
    std::optional<User> m_user;
    MenuItem *m_messages = nullptr;
    MenuItem *m_hotChannel = nullptr;
    MenuItem *m_cloud = nullptr;
    MenuItem *m_games = nullptr;
    MenuItem *m_addServer = nullptr;
    QVBoxLayout *m_channelColumn = nullptr;
    struct ChannelRow {
        MenuItem *item = nullptr;
        Channel channel; // as shown
    };
    KeyedRows<ChannelRow> m_channelRows;
    QList<MenuItem *> m_channelItems;
    QVBoxLayout *m_bottom = nullptr;
    UserAvatar *m_avatar = nullptr;
    bool m_firstFrameSeen = false;
    ArrowKeyGroup *m_arrows = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "pages/channel/channel_menu.h"
#include "pages/channel/channel_settings_openers.h"
#include "utils/task_scope.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QPainter;
class QVariantAnimation;

namespace kivo {

class ApiService;
class ChannelProvider;
class ChannelPermission;
class Navigator;
class Toaster;
class UserService;

// The bar at the top of a server's column: the server name and, on a click, the server menu by the
// member's permissions and by whether the member created the server. A previewed server's bar does nothing.
class ChannelHeader : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        UserService &user;
        Navigator &navigator;
        Toaster &toasts;
    };
    struct State {
        qreal backgroundOpacity = 1; // 0 while the server's banner picture shows through
        QString channelName;
        QString channelId;
        std::optional<QString> subChannel;
        std::function<void()> onRefresh;
        bool isPreview = false;
        QString createUser;
    };

    static constexpr int kHeight = 42;
    static constexpr int kMenuWidth = 180;
    static constexpr int kArrowMs = 200;

    ChannelHeader(Services services, ChannelSettingsOpeners openers, ChannelInviteOpener invite,
                  QWidget *parent = nullptr);

    void setState(State state);
    const State &state() const { return m_state; }
    bool isMenuOpen() const { return m_menuOpen; }

    // The menu's entries for a permission map (none: not loaded), the open channel and the member.
    static QStringList menuEntries(const std::optional<ChannelPermission> &permission,
                                   const std::optional<QString> &subChannel, const std::optional<QString> &userId,
                                   const QString &createUser);

    void showChannelMenu();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFace(QPainter &painter, const QRect &rect) const;
    void closeChannelMenu();
    void setMenuOpen(bool open);
    void leave();
    QCoro::Task<void> exitChannel(QString channelId);

    Services m_services;
    ChannelSettingsOpeners m_openers;
    ChannelInviteOpener m_invite;
    State m_state;
    bool m_menuOpen = false;
    qreal m_turn = 0; // the arrow's half turn, 0..1
    QVariantAnimation *m_arrow = nullptr;
    QWidget *m_face = nullptr; // the name and arrow inside the hover layer
    TaskScope m_tasks;
};

} // namespace kivo

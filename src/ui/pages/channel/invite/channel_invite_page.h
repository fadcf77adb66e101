#pragma once

#include "models/channel/channel_invite_info.h"
#include "utils/task_scope.h"

#include <QUrl>
#include <QWidget>
#include <optional>

class QStackedWidget;

namespace kivo {

class ApiService;
class AppButton;
class ChannelProvider;
class ImageLoader;
class Navigator;
class Toaster;
class UserService;

// "/invite/:code": resolves an invitation code, offers it to a desktop client on this computer through
// its local invitation server, and otherwise joins here (or signs in first).
class ChannelInvitePage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        UserService &user;
        ChannelProvider &channels;
        ImageLoader *images;
        Toaster &toasts;
        Navigator &navigator;
        QUrl handOverUrl = defaultHandOverUrl();
    };
    enum class View { loading, invalid, handedOver, invitation };

    ChannelInvitePage(QString code, Services services, QWidget *parent = nullptr);

    static QUrl defaultHandOverUrl();
    static QUrl handOverUrlAt(quint16 port);

    View view() const { return m_view; }
    std::optional<ChannelInviteInfo> info() const { return m_info; }
    // The invitation view's button, or the success view's "前往柯沃客户端查看".
    AppButton *mainButton() const { return m_mainButton; }
    bool isBusy() const { return m_busy; }

    void handleContinue();
    void handOverAgain();

signals:
    // A hand-over got its answer: whether a desktop client took it.
    void handOverAnswered(bool taken);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> handOver();
    QCoro::Task<void> joinHere();
    void show(View view);
    QWidget *buildInvalid();
    QWidget *buildHandedOver();
    QWidget *buildInvitation();

    QString m_code;
    Services m_services;
    View m_view = View::loading;
    std::optional<ChannelInviteInfo> m_info;
    bool m_signedIn = false;
    bool m_busy = false;
    QStackedWidget *m_stack = nullptr;
    AppButton *m_mainButton = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

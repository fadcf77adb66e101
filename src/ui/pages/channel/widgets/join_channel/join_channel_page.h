#pragma once

#include "utils/task_scope.h"

#include <QWidget>
#include <functional>

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class ChannelProvider;
class Navigator;

// The join step: an invitation link, code or public number, sent as typed (trimmed). A join reloads the
// server list and opens the server behind the dialog, which stays open.
class JoinChannelPage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        Navigator *navigator = nullptr;
    };

    JoinChannelPage(Services services, std::function<void()> onBack, std::function<void()> onClose,
                    QWidget *parent = nullptr);

    // The four shapes an invitation can take, as the page lists them.
    static QStringList exampleLines();

    AppTextField *input() const { return m_input; }
    AppButton *joinButton() const { return m_join; }
    bool isBusy() const { return m_busy; }

    void handleJoin();

private:
    QCoro::Task<void> join(QString text);
    void setBusy(bool busy);

    Services m_services;
    AppTextField *m_input = nullptr;
    AppButton *m_join = nullptr;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace kivo

#pragma once

#include "dialogs/overlay_dialog.h"
#include "services/game/game_online_hooks.h"
#include "utils/task_scope.h"

#include <QPointer>

class QLabel;
class QVariantAnimation;

namespace kivo {

class GameLoadingState;
class GameOnlineService;
class TextButton;

// The join's progress overlay: the current step's text, its percentage and bar, and "取消加载".
class GameLoadingPage : public OverlayDialog {
    Q_OBJECT
public:
    GameLoadingPage(QWidget *context, GameLoadingState &state, std::function<void()> onCancel);

    QLabel *messageLabel() const { return m_message; }
    QLabel *percentLabel() const { return m_percent; }
    TextButton *cancelButton() const { return m_cancel; }
    // The fraction the bar shows: the progress, or the opening animation's value before any.
    qreal shownProgress() const;

private:
    class Bar;
    void refresh();

    GameLoadingState &m_state;
    QLabel *m_message = nullptr;
    QLabel *m_percent = nullptr;
    Bar *m_bar = nullptr;
    TextButton *m_cancel = nullptr;
    QVariantAnimation *m_opening = nullptr;
};

// The engine's screen side on the main window: the overlay and its notices. Start-up hands it the main
// window's overlay host once there is one; until then it is not mounted.
class GameOnlineDialogs final : public GameOnlineScreen {
public:
    explicit GameOnlineDialogs(GameOnlineService &engine) : m_engine(engine) {}
    void setHost(OverlayHost *host);
    bool isMounted() const override;
    void openLoading() override;
    void closeLoading() override;
    void showNotice(QString title, QString content, NoticeIcon icon,
                    std::function<QCoro::Task<void>()> action) override;
    QCoro::Task<bool> askConfirm(QString title, QString content, std::function<QCoro::Task<void>()> onConfirm) override;
    GameLoadingPage *loadingPage() const { return m_page; }

private:
    GameOnlineService &m_engine;
    QPointer<OverlayHost> m_host;
    QPointer<GameLoadingPage> m_page;
    TaskScope m_tasks;
};

} // namespace kivo

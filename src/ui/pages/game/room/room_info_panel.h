#pragma once

#include "models/game/game_room_info.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace kivo {

class AppButton;
class CustomTooltip;
class CopyLabel;
class ImageLoader;
class Toaster;
class UserAvatar;

// The room page's right column: the room's number and node, the game's card with its tutorial, and the
// edit, path and start buttons.
class RoomInfoPanel : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> edit;                 // owner only
        std::function<void()> pathSettings;         // none: no path button
        std::function<void()> launch;               // none: no start button
        std::function<bool(const QUrl &)> openLink; // the default browser
    };

    RoomInfoPanel(Callbacks callbacks, ImageLoader *images, Toaster &toasts, QWidget *parent = nullptr);

    static constexpr int kWidth = 320;

    void setRoom(const std::optional<GameRoomInfo> &room);
    // The room did not load: no spinner waits on; the page beside offers 重试.
    void showFailure();
    void setOwner(bool owner);
    // Opens the tutorial when it is a web address the platform can open.
    void openTutorial();

    bool isLoading() const;
    QLabel *gameNameLabel() const { return m_gameName; }
    CopyLabel *roomNoLabel() const { return m_roomNo; }
    QLabel *nodeLabel() const { return m_node; }
    AppButton *tutorialButton() const { return m_tutorial; }
    AppButton *editButton() const { return m_edit; }
    AppButton *pathButton() const { return m_path; }
    AppButton *launchButton() const { return m_launch; }

    CustomTooltip *launchTip() const { return m_launchTip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Callbacks m_callbacks;
    std::optional<GameRoomInfo> m_room;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_failure = nullptr;
    QLabel *m_gameName = nullptr;
    CopyLabel *m_roomNo = nullptr;
    QLabel *m_node = nullptr;
    UserAvatar *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_introduction = nullptr;
    AppButton *m_tutorial = nullptr;
    AppButton *m_edit = nullptr;
    AppButton *m_path = nullptr;
    AppButton *m_launch = nullptr;
    CustomTooltip *m_launchTip = nullptr;
};

} // namespace kivo

#pragma once

#include "api/game/game_class_api.h"
#include "models/game/game_info.h"
#include "models/game/hot_game.h"
#include "models/game/recent_game.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class CarouselAnnouncementSection;
class GameGrid;
class ImageLoader;
class Navigator;
class Toaster;

// The default page of the games tab: the carousel of hot games beside the notices, the recently played
// strip and the grid of all hot games. Hot games and recent games load independently; only a failure of
// the hot games replaces the page, with a retry.
class HotGamePage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("/games/hot-game");

    enum class State { loading, failed, shown };

    HotGamePage(QString className, GameClassApi api, Navigator &navigator, Toaster &toasts, ImageLoader &images,
                QWidget *parent = nullptr);

    State state() const { return m_state; }
    bool recentLoading() const { return m_recentLoading; }
    CarouselAnnouncementSection *carouselSection() const { return m_section; }
    GameGrid *grid() const { return m_grid; }
    QWidget *recentSection() const { return m_recent; }

    void retry();

private:
    QCoro::Task<void> loadHotGames();
    QCoro::Task<void> loadRecentGames();
    void setState(State state);
    void buildContent();
    void showRecent();
    void goToRoomsPage(const QString &id, const QString &title);

    QString m_className;
    GameClassApi m_api;
    Navigator &m_navigator;
    Toaster &m_toasts;
    ImageLoader &m_images;

    QList<HotGame> m_hotGames;
    QList<RecentGame> m_recentGames;
    State m_state = State::loading;
    bool m_recentLoading = true;
    bool m_recentFailed = false;
    RequestGeneration m_hotGeneration;
    RequestGeneration m_recentGeneration;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    CarouselAnnouncementSection *m_section = nullptr;
    QWidget *m_recentSlot = nullptr;
    QWidget *m_recent = nullptr;
    GameGrid *m_grid = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

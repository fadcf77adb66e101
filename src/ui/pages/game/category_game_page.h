#pragma once

#include "api/game/game_class_api.h"
#include "models/game/hot_game.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace kivo {

class GameGrid;
class ImageLoader;
class Navigator;

// The games of one class, or the results of a game search ("/games/search-game"), under the class name or
// "搜索：" and the text. The page stays while the member switches classes or searches again; only the reply
// to the latest switch is shown.
class CategoryGamePage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSearchId = QStringLiteral("search-game");

    enum class State { loading, failed, empty, listing };

    CategoryGamePage(QString classId, QString className, std::optional<QString> search, GameClassApi api,
                     Navigator &navigator, ImageLoader &images, QWidget *parent = nullptr);

    // Another class or search on the same page; a change of class or search loads again.
    void setRoute(QString classId, QString className, std::optional<QString> search);

    State state() const { return m_state; }
    QString heading() const;
    QString emptyText() const;
    GameGrid *grid() const { return m_grid; }
    const QString &classId() const { return m_classId; }

    void reload();

private:
    QCoro::Task<void> loadGames();
    void setState(State state);
    void goToRoomsPage(const QString &id, const QString &title);

    QString m_classId;
    QString m_className;
    std::optional<QString> m_search;
    GameClassApi m_api;
    Navigator &m_navigator;
    ImageLoader &m_images;

    QList<HotGame> m_games;
    State m_state = State::loading;
    RequestGeneration m_generation;

    QLabel *m_heading = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    GameGrid *m_grid = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

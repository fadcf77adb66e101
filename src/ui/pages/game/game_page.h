#pragma once

#include "api/game/game_class_api.h"
#include "models/game/game_class.h"
#include "navigation/route_shell.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QStackedWidget;

namespace kivo {

class AppTextField;
class Navigator;

// The frame of the games tab: the title "P2P联机", the category bar and the game search above the page of
// the current path. The classes load once per visit to the tab; a failed load offers a retry in the bar.
class GamePage : public RouteShell {
    Q_OBJECT
public:
    enum class BarState { loading, failed, shown };

    static inline const QString kHotId = QStringLiteral("hot-game");

    GamePage(GameClassApi api, Navigator &navigator, QWidget *parent = nullptr);

    BarState barState() const { return m_barState; }
    const QString &currentClassId() const { return m_currentClassId; }
    // The category items in the order shown, "热门游戏" first.
    QList<QWidget *> navItems() const;
    // The item of a class id, or nothing.
    QWidget *navItem(const QString &id) const;
    QWidget *retryButton() const { return m_retry; }
    AppTextField *searchField() const { return m_search; }

    void loadGameClasses();
    // Searches the box's text as typed; an empty box does nothing.
    void searchGame();

protected:
    void onRouteStateChanged() override;

private:
    QCoro::Task<void> runLoad();
    void setBarState(BarState state);
    void showClasses();
    QWidget *buildHeader();

    GameClassApi m_api;
    Navigator &m_navigator;
    QList<GameClass> m_classes;
    QString m_currentClassId;
    BarState m_barState = BarState::loading;
    RequestGeneration m_generation;

    QStackedWidget *m_bar = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_retry = nullptr;
    QWidget *m_itemsView = nullptr;
    QHBoxLayout *m_itemsRow = nullptr;
    KeyedRows<QWidget *> m_items;
    AppTextField *m_search = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

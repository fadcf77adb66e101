#pragma once

#include "cloud_server/purchase/purchase_services.h"
#include "models/cloud/game.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace kivo {

class ColumnGrid;
class LoadStateView;
class PageHeader;

// The first step of renting a server: the games on offer, narrowed by a local search; a tap leads to the
// game's purchase page.
class SelectGamePage : public QWidget {
    Q_OBJECT
public:
    SelectGamePage(PurchaseServices services, std::function<void()> onBack, QWidget *parent = nullptr);

    void fetchGames();

    const QList<cloud::Game> &games() const { return m_games; }
    QList<cloud::Game> filteredGames() const;
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    QLineEdit *searchField() const { return m_search; }
    LoadStateView *stateView() const { return m_state; }
    ColumnGrid *grid() const { return m_grid; }
    PageHeader *header() const { return m_header; }
    // Cards whose picture has loaded or failed.
    int settledPictures() const;

    // The games whose description or name holds the text, compared in lower case; all for an empty text.
    static QList<cloud::Game> filterGames(const QList<cloud::Game> &games, const QString &text);
    // Where a game's card leads: its id and its display name, each as one path segment.
    static QString packagePath(qint64 gameId, const QString &displayName);

private:
    static QCoro::Task<void> runFetch(SelectGamePage *self, quint64 ticket, ApiService *api);
    void render();

    PurchaseServices m_services;
    QList<cloud::Game> m_games;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_searchText;
    RequestGeneration m_generation;
    PageHeader *m_header = nullptr;
    QLineEdit *m_search = nullptr;
    LoadStateView *m_state = nullptr;
    ColumnGrid *m_grid = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

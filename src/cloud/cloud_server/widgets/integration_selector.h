#pragma once

#include "models/cloud/integration.h"
#include "models/pagination.h"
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
class QTimer;

namespace kivo {

class ApiService;
class AppButton;
class ColumnGrid;
class ImageLoader;
class LoadStateView;

// The searchable, paged cards of a game's mod packs. Loads them itself; the caller holds the chosen id and hands
// it in. After a load, while the caller has none, the first mod pack is reported.
class IntegrationSelector : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString nestId;
        std::function<void(const QString &)> onIntegrationSelected;
        int searchDelayMs = 300;
    };

    IntegrationSelector(ApiService &api, ImageLoader *images, Options options, QWidget *parent = nullptr);

    void setIntegrationId(const std::optional<QString> &integrationId);
    void setNestId(const QString &nestId);
    void fetchIntegrations(int page = 1);
    void loadMoreIntegrations();

    const QList<cloud::Integration> &integrations() const { return m_list; }
    bool isLoading() const { return m_loading; }
    bool isLoadingMore() const { return m_loadingMore; }
    int currentPage() const { return m_currentPage; }
    const QString &keyword() const { return m_keyword; }
    QLineEdit *searchField() const { return m_search; }
    AppButton *pagingButton() const { return m_paging; }
    LoadStateView *stateView() const { return m_state; }
    ColumnGrid *grid() const { return m_grid; }
    static bool isCardSelected(const QWidget *card);
    // Replies dropped because a later search, game or page was asked for meanwhile.
    int staleReplies() const { return m_staleReplies; }

    static constexpr int kPageSize = 10;
    // The paging button's text: before any page, while pages remain, and when none remain.
    static QString pagingText(bool hasPage, int currentPage, int totalPages);
    // What a mod pack's test result reads.
    static QString testText(const QString &isTest);

private:
    static QCoro::Task<void> runFetch(QPointer<IntegrationSelector> self, quint64 ticket, ApiService *api,
                                      QString nestId, std::optional<QString> keyword, int page);
    void onSearchEdited(const QString &text);
    QList<QWidget *> makeCards(qsizetype from) const;
    void markSelection();
    void render();
    bool hasMorePages() const;

    ApiService &m_api;
    ImageLoader *m_images;
    Options m_options;
    std::optional<QString> m_integrationId;
    QList<cloud::Integration> m_list;
    bool m_loading = true;
    bool m_loadingMore = false;
    std::optional<QString> m_error;
    std::optional<PaginationResult<cloud::Integration>> m_lastPage;
    QString m_keyword;
    int m_currentPage = 1;
    RequestGeneration m_generation;
    int m_staleReplies = 0;

    QLineEdit *m_search = nullptr;
    LoadStateView *m_state = nullptr;
    ColumnGrid *m_grid = nullptr;
    AppButton *m_paging = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

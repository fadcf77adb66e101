#pragma once

#include "navigation/navigator.h"
#include "routes/route_definition.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace kivo {

class RouteShell;

// The router: matches locations against the route table, runs the asynchronous top-level guard
// and the routes' own redirects (at most kRedirectLimit per navigation), and shows the matched
// shells and page. Each shell keeps its own stack, so a pushed page keeps the one below it.
class AppRouter : public QObject, public Navigator {
    Q_OBJECT
public:
    using Guard = std::function<QCoro::Task<std::optional<QString>>(QString location)>;

    AppRouter(std::vector<RouteDefinition> routes, Guard guard, QObject *parent = nullptr);
    ~AppRouter() override;

    // Routes built on first need: the first location the table does not match asks for them once, and
    // they are matched after the table from then on.
    void setLateRoutes(std::function<std::vector<RouteDefinition>()> load) { m_loadLateRoutes = std::move(load); }

    static constexpr int kRedirectLimit = 5;

    // The widget the router shows everything in; owned by whoever places it.
    QStackedWidget *rootWidget() const { return m_root; }

    // Navigator
    void go(const QString &location, const QVariant &extra = {}) override;
    QString currentPath() const override;
    bool hasContext() const override;

    void push(const QString &location, const QVariant &extra = {});
    bool canPop() const override;
    // Closes the page on top: back to the page below it, or to the parent route's page.
    void pop() override;

    QString currentLocation() const override;
    QVariant currentExtra() const override;
    // The page shown for the current location (the error page after a failed navigation).
    QWidget *currentPage() const;
    // Why the error page is shown (for the log, not the text on it), empty while a route is shown.
    QString errorText() const;
    // Redirects taken by the last navigation that completed.
    int lastRedirectCount() const { return m_lastRedirects; }

signals:
    // Emitted after the shown location changed (also for the error page).
    void locationChanged(const QString &location);

private:
    struct Element {
        const RouteDefinition *route = nullptr;
        QString matchedLocation;
    };
    struct Match {
        QList<Element> chain;
        QMap<QString, QString> params;
    };
    struct Entry {
        QString location;
        QVariant extra;
        QList<Element> chain;
        QMap<QString, QString> params;
        QList<QPointer<RouteShell>> shells; // in chain order
        QPointer<QWidget> page;
        QString error;
    };
    enum class Mode { go, push };

    QCoro::Task<void> navigate(QString location, QVariant extra, Mode mode, quint64 generation);
    std::optional<Match> match(const QString &path);
    bool matchLevel(const std::vector<RouteDefinition> &routes, const QStringList &remaining, const QString &prefix,
                    Match &out) const;
    RouteState stateFor(const Entry &entry, const Element &element) const;
    Entry build(const QString &location, const QVariant &extra, const Match &match, Mode mode);
    // `error` is kept for the log and errorText(); the page shows `shown` to the member.
    Entry buildError(const QString &location, const QString &error, const QString &shown);
    void show(const Entry &entry);
    void release(const QList<Entry> &dropped);
    void commit(Entry entry, Mode mode);

    std::vector<RouteDefinition> m_routes;
    // Filled once and never changed after, so the chains that point into it stay valid.
    std::vector<RouteDefinition> m_lateRoutes;
    std::function<std::vector<RouteDefinition>()> m_loadLateRoutes;
    Guard m_guard;
    QPointer<QStackedWidget> m_root;
    QList<Entry> m_entries;
    RequestGeneration m_navigation;
    int m_lastRedirects = 0;
    TaskScope m_tasks;
};

} // namespace kivo

#include "routes/app_router.h"

#include "navigation/route_shell.h"
#include "pages/error_page.h"

#include <QDebug>
#include <QSet>
#include <QStackedWidget>
#include <QUrl>

namespace kivo {

namespace {

QString pathOf(const QString &location) {
    const int query = location.indexOf(QLatin1Char('?'));
    QString path = query < 0 ? location : location.left(query);
    const int fragment = path.indexOf(QLatin1Char('#'));
    return fragment < 0 ? path : path.left(fragment);
}

// "/a/b/" -> ["a", "b", ""]; "/" and "" -> [].
QStringList segmentsOf(const QString &path) {
    QString p = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (p.isEmpty())
        return {};
    return p.split(QLatin1Char('/'));
}

void placeIn(QStackedWidget *outlet, QWidget *widget) {
    if (!outlet || !widget)
        return;
    if (outlet->indexOf(widget) < 0)
        outlet->addWidget(widget);
    outlet->setCurrentWidget(widget);
}

void discard(QWidget *widget) {
    if (!widget)
        return;
    if (auto *stack = qobject_cast<QStackedWidget *>(widget->parentWidget()))
        stack->removeWidget(widget);
    widget->hide();
    // Later, since the navigation may have started inside this very widget.
    widget->deleteLater();
}

} // namespace

AppRouter::AppRouter(std::vector<RouteDefinition> routes, Guard guard, QObject *parent)
    : QObject(parent), m_routes(std::move(routes)), m_guard(std::move(guard)), m_root(new QStackedWidget) {
    m_root->setObjectName(QStringLiteral("routerRoot"));
}

AppRouter::~AppRouter() {
    if (Navigator::current() == this)
        Navigator::install(nullptr);
    // The root may already be gone with the window that held it.
    if (m_root && !m_root->parent())
        delete m_root;
}

void AppRouter::go(const QString &location, const QVariant &extra) {
    m_tasks.start(navigate(location, extra, Mode::go, m_navigation.next()));
}

void AppRouter::push(const QString &location, const QVariant &extra) {
    m_tasks.start(navigate(location, extra, Mode::push, m_navigation.next()));
}

QString AppRouter::currentLocation() const { return m_entries.isEmpty() ? QString() : m_entries.last().location; }

QString AppRouter::currentPath() const { return pathOf(currentLocation()); }

QVariant AppRouter::currentExtra() const { return m_entries.isEmpty() ? QVariant() : m_entries.last().extra; }

bool AppRouter::hasContext() const { return m_root && !m_entries.isEmpty(); }

QWidget *AppRouter::currentPage() const { return m_entries.isEmpty() ? nullptr : m_entries.last().page.data(); }

QString AppRouter::errorText() const { return m_entries.isEmpty() ? QString() : m_entries.last().error; }

bool AppRouter::canPop() const {
    if (m_entries.size() > 1)
        return true;
    if (m_entries.isEmpty())
        return false;
    // A page below the top one in the same route branch (a parent path route with a page).
    const auto &chain = m_entries.last().chain;
    for (int i = chain.size() - 2; i >= 0; --i)
        if (!chain[i].route->isShell() && chain[i].route->page)
            return true;
    return false;
}

void AppRouter::pop() {
    m_navigation.invalidate(); // a pending navigation loses to the pop
    if (m_entries.size() > 1) {
        const Entry dropped = m_entries.takeLast();
        show(m_entries.last());
        release({dropped});
        emit locationChanged(m_entries.last().location);
        return;
    }
    if (m_entries.isEmpty())
        return;
    const auto &chain = m_entries.last().chain;
    for (int i = chain.size() - 2; i >= 0; --i) {
        if (!chain[i].route->isShell() && chain[i].route->page) {
            go(chain[i].matchedLocation);
            return;
        }
    }
}

QCoro::Task<void> AppRouter::navigate(QString location, QVariant extra, Mode mode, quint64 generation) {
    try {
        int redirects = 0;
        auto redirectTo = [&](const QString &target) -> bool {
            ++redirects;
            m_lastRedirects = redirects;
            location = target;
            if (redirects > kRedirectLimit) {
                commit(buildError(location, QStringLiteral("too many redirects: more than %1").arg(kRedirectLimit),
                                  QStringLiteral("页面跳转次数过多: %1").arg(location)),
                       Mode::go);
                return false;
            }
            return true;
        };
        while (true) {
            if (m_guard) {
                auto guarding = m_guard(location);
                const auto target = co_await m_tasks.guard(std::move(guarding));
                if (!m_navigation.isCurrent(generation))
                    co_return; // the router is gone or a newer navigation took over
                if (target && *target != location) {
                    if (!redirectTo(*target))
                        co_return;
                    continue;
                }
            }
            const auto found = match(pathOf(location));
            m_lastRedirects = redirects;
            if (!found) {
                commit(buildError(location, QStringLiteral("no routes for location: %1").arg(location),
                                  QStringLiteral("找不到页面: %1").arg(location)),
                       Mode::go);
                co_return;
            }
            // The matched routes' own redirects, outermost first; each restarts the matching.
            std::optional<QString> routeTarget;
            Entry probe;
            probe.location = location;
            probe.extra = extra;
            probe.params = found->params;
            for (const auto &element : found->chain) {
                if (!element.route->redirect)
                    continue;
                routeTarget = element.route->redirect(stateFor(probe, element));
                if (routeTarget && *routeTarget != location)
                    break;
                routeTarget.reset();
            }
            if (routeTarget) {
                if (!redirectTo(*routeTarget))
                    co_return;
                continue;
            }
            const Element &last = found->chain.last();
            if (!last.route->page && !last.route->isShell()) {
                commit(buildError(location, QStringLiteral("no page for location: %1").arg(location),
                                  QStringLiteral("找不到页面: %1").arg(location)),
                       Mode::go);
                co_return;
            }
            commit(build(location, extra, *found, mode), mode);
            co_return;
        }
    } catch (const std::exception &e) {
        qWarning() << "导航失败:" << e.what();
        if (m_navigation.isCurrent(generation))
            commit(buildError(location, QString::fromUtf8(e.what()),
                              QStringLiteral("页面加载失败: %1").arg(QString::fromUtf8(e.what()))),
                   Mode::go);
    }
}

std::optional<AppRouter::Match> AppRouter::match(const QString &path) {
    Match out;
    const QStringList segments = segmentsOf(path);
    if (matchLevel(m_routes, segments, QString(), out))
        return out;
    if (m_loadLateRoutes)
        m_lateRoutes = std::exchange(m_loadLateRoutes, nullptr)();
    if (matchLevel(m_lateRoutes, segments, QString(), out))
        return out;
    return std::nullopt;
}

bool AppRouter::matchLevel(const std::vector<RouteDefinition> &routes, const QStringList &remaining,
                           const QString &prefix, Match &out) const {
    for (const auto &route : routes) {
        if (route.isShell()) {
            out.chain.append({&route, prefix.isEmpty() ? QStringLiteral("/") : prefix});
            if (matchLevel(route.routes, remaining, prefix, out))
                return true;
            out.chain.removeLast();
            continue;
        }
        const QStringList pattern = segmentsOf(route.path);
        if (pattern.size() > remaining.size())
            continue;
        QMap<QString, QString> params;
        bool ok = true;
        for (int i = 0; i < pattern.size() && ok; ++i) {
            if (pattern[i].startsWith(QLatin1Char(':')))
                params.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(remaining[i].toUtf8()));
            else
                ok = pattern[i] == remaining[i];
        }
        if (!ok)
            continue;
        const QString consumed =
            prefix + QLatin1Char('/') + QStringList(remaining.mid(0, pattern.size())).join(QLatin1Char('/'));
        const QString matched = pattern.isEmpty() ? (prefix.isEmpty() ? QStringLiteral("/") : prefix) : consumed;
        const auto saved = out.params;
        out.params.insert(params);
        out.chain.append({&route, matched});
        if (pattern.size() == remaining.size())
            return true;
        if (!pattern.isEmpty() && matchLevel(route.routes, remaining.mid(pattern.size()), consumed, out))
            return true;
        out.chain.removeLast();
        out.params = saved;
    }
    return false;
}

RouteState AppRouter::stateFor(const Entry &entry, const Element &element) const {
    RouteState state;
    state.location = entry.location;
    state.path = pathOf(entry.location);
    state.matchedLocation = element.matchedLocation;
    state.params = entry.params;
    state.extra = entry.extra;
    state.router = const_cast<AppRouter *>(this);
    return state;
}

AppRouter::Entry AppRouter::build(const QString &location, const QVariant &extra, const Match &match, Mode mode) {
    Entry entry;
    entry.location = location;
    entry.extra = extra;
    entry.chain = match.chain;
    entry.params = match.params;

    // One live frame per shell route: reuse it from any entry still on the stack.
    const auto key = [](const RouteDefinition *route) {
        return QVariant::fromValue(reinterpret_cast<quintptr>(route));
    };
    auto existingShell = [this, &key](const RouteDefinition *route) -> RouteShell * {
        for (const auto &e : m_entries)
            for (const auto &shell : e.shells)
                if (shell && shell->property("kivoRoute") == key(route))
                    return shell;
        return nullptr;
    };

    for (const auto &element : match.chain) {
        if (!element.route->isShell())
            continue;
        RouteShell *shell = existingShell(element.route);
        if (!shell) {
            shell = element.route->shell(stateFor(entry, element));
            shell->setProperty("kivoRoute", key(element.route));
        }
        shell->setRouteState(stateFor(entry, element));
        entry.shells.append(shell);
    }
    const Element &last = match.chain.last();
    if (!last.route->isShell()) {
        const Entry *top = m_entries.isEmpty() ? nullptr : &m_entries.last();
        const bool sameRoute =
            top && top->page && top->error.isEmpty() && !top->chain.isEmpty() && top->chain.last().route == last.route;
        const bool samePlace = sameRoute && top->location == location;
        // The same location may come with another extra (a second search), so the page is handed it too.
        if (sameRoute && (mode == Mode::go || samePlace) && last.route->update &&
            last.route->update(top->page, stateFor(entry, last)))
            entry.page = top->page; // the page took the new parameters; a pushed page never replaces its own
        else if (samePlace)
            entry.page = top->page; // the same location again keeps its page
        else
            entry.page = last.route->page(stateFor(entry, last));
    }
    return entry;
}

AppRouter::Entry AppRouter::buildError(const QString &location, const QString &error, const QString &shown) {
    qWarning() << "路由错误:" << error;
    Entry entry;
    entry.location = location;
    entry.error = error;
    entry.page = new ErrorPage(shown, [this] { go(QStringLiteral("/")); });
    return entry;
}

void AppRouter::show(const Entry &entry) {
    QStackedWidget *outlet = m_root;
    for (const auto &shell : entry.shells) {
        placeIn(outlet, shell);
        outlet = shell ? shell->outlet() : nullptr;
    }
    placeIn(outlet, entry.page);
}

void AppRouter::release(const QList<Entry> &dropped) {
    QSet<QWidget *> alive;
    for (const auto &e : m_entries) {
        for (const auto &shell : e.shells)
            alive.insert(shell);
        alive.insert(e.page);
    }
    for (const auto &e : dropped) {
        if (!alive.contains(e.page))
            discard(e.page);
        for (const auto &shell : e.shells)
            if (!alive.contains(shell)) {
                alive.insert(shell); // shared by several dropped entries: discard once
                discard(shell);
            }
    }
}

void AppRouter::commit(Entry entry, Mode mode) {
    QList<Entry> dropped;
    if (mode == Mode::go) {
        dropped = m_entries;
        m_entries.clear();
    }
    m_entries.append(entry);
    show(entry);
    release(dropped);
    emit locationChanged(entry.location);
}

} // namespace kivo

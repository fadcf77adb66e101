#include "pages/friend/friend_page.h"
#include "pages/friend/session_push.h"

#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "navigation/navigator.h"
#include "overlay/overlay_host.h"
#include "pages/friend/message_item.h"
#include "pages/friend/widgets/skeleton_screen.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "popups/custom_context_menu_area.h"
#include "repositories/friend_session_repository.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "views/load_error_line.h"
#include "views/vertical_scroll_area.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

namespace {

// The client by value: the row is gone at once, so the close runs on after the page.
QCoro::Task<void> closeOutliving(FriendSessionApi api, QString sessionId) {
    co_await api.closeSession(std::move(sessionId));
}

const QString kUpdateSession = QStringLiteral("chat_update_session");
const QString kDeleteSession = QStringLiteral("chat_delete_session");
const QString kFriendPageOnlineFriends = QStringLiteral("/friend/friend-info/online");
const QString kSessionPath = QStringLiteral("/friend/session-item/");

QFont friendPageSized(QFont font, int pixels, bool bold) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The "好友" entry: the people icon and the text, bold on the selected colour while selected.
class FriendsEntry : public TapArea {
public:
    FriendsEntry(std::function<void()> onTap, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("friendsEntry"));
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
    }
    void setSelected(bool selected) {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor background = m_selected    ? ThemeHelper::selectedColor()
                                  : isHovered() ? ThemeHelper::hoverColor()
                                                : QColor(Qt::transparent);
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(4, 2, -4, -2), 6, background);
        IconFont::paint(painter, QRectF(18, (height() - 22) / 2.0, 22, 22), QStringLiteral("people"),
                        ThemeHelper::iconColor());
        painter.setPen(ThemeHelper::textColor());
        painter.setFont(friendPageSized(font(), 14, m_selected));
        painter.drawText(rect().adjusted(52, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("好友"));
    }

private:
    bool m_selected = true;
};

// The 1-pixel line between the column and the routed page.
class FriendPageVerticalDivider : public QWidget {
public:
    explicit FriendPageVerticalDivider(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

MessageItem *itemOf(QWidget *row) {
    return qobject_cast<MessageItem *>(static_cast<CustomContextMenuArea *>(row)->child());
}

} // namespace

FriendPage::FriendPage(FriendSessionApi sessions, FriendSessionRepository &cache, WebSocketService &webSocket,
                       Navigator &navigator, ImageLoader *images, QWidget *parent)
    : RouteShell(parent), m_api(std::move(sessions)), m_cache(cache), m_webSocket(webSocket), m_navigator(navigator),
      m_images(images) {
    setObjectName(QStringLiteral("FriendPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildColumn());
    row->addWidget(new FriendPageVerticalDivider(this));
    row->addWidget(outlet(), 1);

    QPointer self(this);
    m_updateHandle = m_webSocket.addListener(kUpdateSession, [self](const QJsonObject &body) {
        if (!self)
            return;
        const auto id = pushedSessionId(body);
        if (!id)
            return;
        std::shared_ptr<PacedRefresh> &refresh = self->m_refreshes[*id];
        if (!refresh)
            refresh =
                std::make_shared<PacedRefresh>([page = self.data(), id = *id] { return page->refreshSession(id); });
        refresh->ask();
    });
    m_deleteHandle = m_webSocket.addListener(kDeleteSession, [self](const QJsonObject &body) {
        if (self)
            self->handleDeleteSession(body);
    });
    m_tasks.start(loadSessions());
}

FriendPage::~FriendPage() {
    m_webSocket.removeListener(kUpdateSession, m_updateHandle);
    m_webSocket.removeListener(kDeleteSession, m_deleteHandle);
}

QWidget *FriendPage::buildColumn() {
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("friendColumn"));
    column->setFixedWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->setSpacing(6);
    m_search = new AppTextField(QStringLiteral("搜索"), column);
    m_search->setObjectName(QStringLiteral("friendSearch"));
    m_search->setFixedHeight(36);
    m_search->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search, 1);
    m_plus = new IconButton(
        QStringLiteral("add"), IconButton::wash(36, 22), [this] { openPlusMenu(); }, column);
    m_plus->setObjectName(QStringLiteral("friendPlusButton"));
    searchRow->addWidget(m_plus);
    layout->addLayout(searchRow);

    m_friendsEntry = new FriendsEntry([this] { selectFriends(); }, column);
    layout->addWidget(m_friendsEntry);

    // A list the server did not send says so above the cached rows, with 重试.
    m_listFailure = new LoadErrorLine(
        QStringLiteral("会话列表加载失败"), [this] { m_tasks.start(loadSessions()); }, column);
    m_listFailure->setObjectName(QStringLiteral("sessionListFailure"));
    m_listFailure->hide();
    layout->addWidget(m_listFailure);

    m_listStack = new QStackedWidget(column);
    m_listStack->addWidget(new SkeletonScreen(m_listStack));
    auto *scroll = verticalScrollArea(m_listStack);
    scroll->setObjectName(QStringLiteral("sessionList"));
    auto *rows = new QWidget(scroll);
    AppStyle::setSurface(rows, AppStyle::Surface::transparent);
    AppStyle::setSurface(scroll->viewport(), AppStyle::Surface::transparent);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(2);
    m_rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    // The conversations take the focus one by one and the arrows walk them.
    scroll->setFocusPolicy(Qt::NoFocus);
    new ArrowKeyGroup(rows, Qt::Vertical, [this] {
        QList<QWidget *> items;
        for (QWidget *row : m_rows.rows())
            items.append(itemOf(row));
        return items;
    });
    m_listStack->addWidget(scroll);
    layout->addWidget(m_listStack, 1);
    return column;
}

MessageItem *FriendPage::item(const QString &sessionId) const {
    const qsizetype at = m_rows.keys().indexOf(sessionId);
    return at < 0 ? nullptr : itemOf(m_rows.rows()[at]);
}

QCoro::Task<void> FriendPage::loadSessions() {
    m_loading = true;
    m_listStack->setCurrentIndex(0);
    auto cached = m_cache.getAllSessions();
    QList<FriendSession> fromCache = co_await m_tasks.guard(std::move(cached));
    m_loading = false;
    m_sessions = fromCache;
    showSessions();
    m_listRequested = true;
    m_listFailure->hide();
    m_refreshedDuringLoad.clear();
    m_removedDuringLoad.clear();
    try {
        auto request = m_api.getSessionList();
        QList<FriendSession> fromServer = co_await m_tasks.guard(std::move(request));
        m_listRequested = false;
        m_sessions = fromServer;
        // What the member closed and pushes brought in meanwhile are at least as new as the list.
        for (const FriendSession &refreshed : std::as_const(m_refreshedDuringLoad))
            applySession(refreshed);
        const QSet<QString> removed = std::exchange(m_removedDuringLoad, {});
        m_sessions.removeIf([&removed](const FriendSession &session) { return removed.contains(session.id); });
        m_refreshedDuringLoad.clear();
        showSessions();
    } catch (const std::exception &) {
        // The REST client has toasted why; the cached list stays, under the failure with 重试.
        m_listFailure->show();
        m_listRequested = false;
        m_refreshedDuringLoad.clear();
        m_removedDuringLoad.clear();
    }
}

void FriendPage::applySession(const FriendSession &session) {
    bool replaced = false;
    for (FriendSession &shown : m_sessions) {
        if (shown.id == session.id) {
            shown = session;
            replaced = true;
        }
    }
    if (!replaced)
        m_sessions.prepend(session);
}

void FriendPage::showSessions() {
    m_listStack->setCurrentIndex(m_loading ? 0 : 1);
    auto keyOf = [](const FriendSession &session) { return session.id; };
    auto make = [this](const FriendSession &session) -> QWidget * {
        auto *item = new MessageItem(
            session, session.id == m_openId, [this](const QString &id) { openSession(id); },
            [this](const QString &id) { closeSession(id); }, m_images);
        const QString id = session.id;
        auto builder = [this, id](CustomContextMenu *menu) {
            const qsizetype at = m_rows.keys().indexOf(id);
            return at < 0 ? QList<QWidget *>() : buildSessionMenu(itemOf(m_rows.rows()[at])->session(), menu);
        };
        return new CustomContextMenuArea(item, builder, kMenuWidth, 6, m_rowsLayout->parentWidget());
    };
    auto update = [this](QWidget *row, const FriendSession &session) {
        itemOf(row)->setSession(session);
        itemOf(row)->setSelected(session.id == m_openId);
    };
    // A conversation without an id can be neither opened nor closed: it gets no row.
    QList<FriendSession> usable = m_sessions;
    usable.removeIf([](const FriendSession &session) { return session.id.isEmpty(); });
    const auto changes = m_rows.sync(usable, keyOf, make, update);
    for (QWidget *row : changes.removed)
        row->deleteLater();
    for (QWidget *row : changes.removed)
        m_rowsLayout->removeWidget(row);
    if (!changes.added.isEmpty() || changes.moved) {
        for (QWidget *row : m_rows.rows())
            m_rowsLayout->removeWidget(row);
        for (int i = 0; i < m_rows.rows().size(); ++i)
            m_rowsLayout->insertWidget(i, m_rows.rows()[i]);
    }
}

void FriendPage::onRouteStateChanged() {
    const QString param = routeState().param(QStringLiteral("sessionId"));
    const std::optional<QString> id = param.isEmpty() ? std::nullopt : std::optional<QString>(param);
    if (id != m_openId)
        markOpen(id);
}

void FriendPage::markOpen(const std::optional<QString> &sessionId) {
    m_openId = sessionId;
    m_friendsSelected = !sessionId.has_value();
    static_cast<FriendsEntry *>(m_friendsEntry)->setSelected(m_friendsSelected);
    for (int i = 0; i < m_rows.size(); ++i)
        itemOf(m_rows.rows()[i])->setSelected(m_rows.keys()[i] == m_openId);
}

void FriendPage::selectFriends() {
    markOpen(std::nullopt);
    m_navigator.go(kFriendPageOnlineFriends);
}

void FriendPage::openSession(const QString &sessionId) {
    for (const FriendSession &session : std::as_const(m_sessions)) {
        if (session.id == sessionId) {
            m_navigator.go(kSessionPath + sessionId, QVariant::fromValue(session));
            return;
        }
    }
}

QCoro::Task<void> FriendPage::refreshSession(QString sessionId) {
    const quint64 ticket = ++m_nextTicket;
    m_refreshTickets.insert(sessionId, ticket);
    std::optional<FriendSession> session;
    try {
        // Asked for by a push, not by the member: a failure shows nothing.
        auto request = m_api.quiet().getSessionItem(sessionId);
        session = co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &) {
        co_return;
    }
    if (!session || m_refreshTickets.value(sessionId) != ticket)
        co_return;
    m_refreshTickets.remove(sessionId);
    if (m_listRequested)
        m_refreshedDuringLoad.append(*session);
    applySession(*session);
    showSessions();
}

void FriendPage::handleDeleteSession(const QJsonObject &body) {
    const auto id = pushedSessionId(body);
    if (!id)
        return;
    m_tasks.start(m_cache.deleteSession(*id));
    removeSession(*id);
}

void FriendPage::removeSession(const QString &sessionId) {
    if (m_listRequested) {
        m_removedDuringLoad.insert(sessionId);
        m_refreshedDuringLoad.removeIf([&sessionId](const FriendSession &session) { return session.id == sessionId; });
    }
    m_sessions.removeIf([&sessionId](const FriendSession &session) { return session.id == sessionId; });
    showSessions();
}

void FriendPage::closeSession(const QString &sessionId) {
    removeSession(sessionId);
    m_tasks.startOutliving(closeOutliving(m_api, sessionId));
}

void FriendPage::exitGroup(const QString &sessionId, const QString &title) {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("exit_to_app");
    options.iconColor = ThemeHelper::errorColor();
    QPointer self(this);
    FriendSessionApi api = m_api;
    options.onConfirm = [self, api, sessionId] { return runExitGroup(self, api, sessionId); };
    showConfirmDialog(this, QStringLiteral("退出群组"),
                      QStringLiteral("确定要退出\"") + title + QStringLiteral("\"群组吗？"), options);
}

QCoro::Task<void> FriendPage::runExitGroup(QPointer<FriendPage> page, FriendSessionApi api, QString sessionId) {
    co_await api.exitGroup(sessionId);
    if (!page)
        co_return;
    page->removeSession(sessionId);
    page->m_navigator.go(kFriendPageOnlineFriends);
}

QList<QWidget *> FriendPage::buildSessionMenu(const FriendSession &session, CustomContextMenu *menu) {
    QList<QWidget *> entries;
    const QString id = session.id;
    const QString title = session.title;
    QPointer self(this);
    if (session.type == QLatin1String("group")) {
        entries.append(new ContextMenuEntry(
            QStringLiteral("edit"), QStringLiteral("修改群组名称"),
            [self, id, title] {
                if (self)
                    emit self->renameGroupRequested(id, title);
            },
            menu));
        entries.append(new ContextMenuEntry(
            QStringLiteral("exit_to_app"), QStringLiteral("退出群组"),
            [self, id, title] {
                if (self)
                    self->exitGroup(id, title);
            },
            menu, true));
    }
    entries.append(new ContextMenuEntry(
        QStringLiteral("close"), QStringLiteral("关闭会话"),
        [self, id] {
            if (self)
                self->closeSession(id);
        },
        menu, true));
    return entries;
}

CustomContextMenu *FriendPage::openPlusMenu() {
    OverlayHost *host = overlayHostFor(this);
    if (!host || !m_plus->isVisible() || m_plus->size().isEmpty())
        return nullptr;
    QPointer self(this);
    auto builder = [self](CustomContextMenu *menu) {
        QList<QWidget *> entries;
        entries.append(new ContextMenuEntry(
            QStringLiteral("person_add"), QStringLiteral("添加好友"),
            [self] {
                if (self)
                    self->m_navigator.go(QStringLiteral("/friend/friend-info/add"));
            },
            menu));
        entries.append(new ContextMenuEntry(
            QStringLiteral("group_add"), QStringLiteral("创建群组"),
            [self] {
                if (self)
                    emit self->createGroupRequested();
            },
            menu));
        return entries;
    };
    // The host lies beside the page, not above it: map through the screen.
    const QPoint corner = host->mapFromGlobal(m_plus->mapToGlobal(QPoint(0, m_plus->height())));
    auto *menu = new CustomContextMenu(this, builder, corner, kPlusMenuWidth);
    menu->open();
    return menu;
}

QCoro::Task<void> FriendPage::createGroup(QStringList userIds) {
    if (userIds.isEmpty())
        co_return;
    auto request = m_api.createGroupSession(userIds);
    const std::optional<FriendSession> session = co_await m_tasks.guard(std::move(request));
    if (!session)
        co_return;
    const bool listed = std::any_of(m_sessions.cbegin(), m_sessions.cend(),
                                    [&session](const FriendSession &shown) { return shown.id == session->id; });
    if (!listed) {
        m_sessions.prepend(*session);
        showSessions();
    }
    markOpen(session->id);
    m_navigator.go(kSessionPath + session->id, QVariant::fromValue(*session));
}

} // namespace kivo

#include "pages/friend/friend_grid_page.h"

#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "dialogs/confirm_dialog.h"
#include "navigation/navigator.h"
#include "pages/friend/widgets/friend_card.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"
#include "views/load_error_view.h"
#include "views/pull_to_refresh.h"
#include "views/themed_icon.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kivo {

namespace {

const QString kDeleteTitle = QStringLiteral("删除好友");

// An icon above a text, centred.
QWidget *makeEmptyView(const QString &icon, const QString &text, QWidget *parent) {
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("friendEmptyView"));
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    auto *glyph = new ThemedIcon(icon, 64, &ThemeHelper::secondaryTextColor, view);
    auto *label = new QLabel(text, view);
    label->setObjectName(QStringLiteral("friendEmptyText"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch();
    return view;
}

} // namespace

FriendGridPage::FriendGridPage(FriendRelationApi api, Navigator &navigator, Toaster &toasts, ImageLoader *images,
                               Look look, QWidget *parent)
    : QWidget(parent), m_api(api), m_navigator(navigator), m_toasts(toasts), m_images(images),
      m_body(new QStackedWidget(this)), m_skeleton(new FriendListSkeleton(1, kSkeletonRows, m_body)),
      m_empty(makeEmptyView(look.emptyIcon, look.emptyText, m_body)),
      m_error(new LoadErrorView(
          QStringLiteral("加载失败"), [this] { refresh(); }, m_body)),
      m_scroll(new QScrollArea(m_body)), m_grid(new QWidget), m_spinnerCell(new QWidget(m_grid)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    m_scroll->setObjectName(QStringLiteral("friendGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    // The grid is no stop of its own: its current card is, and the arrows move it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_error);
    m_body->addWidget(m_scroll);
    auto *spinnerRow = new QHBoxLayout(m_spinnerCell);
    spinnerRow->addWidget(new BusySpinner(24, 2.5, std::nullopt, m_spinnerCell), 0, Qt::AlignCenter);
    m_spinnerCell->hide();
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &FriendGridPage::onScroll);
    new PullToRefresh(m_scroll, [this] { refresh(); });
    // The arrows move by one card and by one row, Home and End to the ends; every card is theirs, though only
    // the current one is a stop of the tab chain.
    ArrowKeyGroup::grid(m_grid, [this] { return QList<QWidget *>(m_cards.cbegin(), m_cards.cend()); })->setRoving(true);
}

FriendGridPage::~FriendGridPage() = default;

int FriendGridPage::gridColumns(int width) {
    return qMax(1, int(std::ceil(double(qMax(0, width)) / double(kTileMaxWidth + kGap))));
}

int FriendGridPage::skeletonColumns(int width) { return qBound(1, width / kSkeletonCellWidth, 3); }

QWidget *FriendGridPage::currentBody() const { return m_body->currentWidget(); }

void FriendGridPage::start() {
    updateBody();
    refresh();
}

void FriendGridPage::refresh() {
    if (m_loading)
        return;
    m_tasks.start(loadFirst(this));
}

void FriendGridPage::loadMore() {
    if (m_loading || m_loadingMore || !m_hasMore)
        return;
    m_tasks.start(loadNext(this));
}

QCoro::Task<void> FriendGridPage::loadFirst(FriendGridPage *self) {
    // A next page still on its way belongs to the list this load replaces.
    self->m_loads.invalidate();
    self->m_loadingMore = false;
    self->m_loading = true;
    self->m_page = 1;
    self->m_hasMore = true;
    self->updateBody();
    try {
        auto call = self->request(self->m_api, PaginationParams{1, kPageSize});
        PaginationResult<FriendInfo> result = co_await self->m_tasks.guard(std::move(call));
        self->m_friends = result.list;
        self->m_hasMore = result.isNested;
        self->m_failed = false;
    } catch (const std::exception &) {
        // ApiService has shown the error; the friends stay as they were.
        self->m_failed = true;
    }
    self->m_loading = false;
    self->syncCards();
    self->updateBody();
}

QCoro::Task<void> FriendGridPage::loadNext(FriendGridPage *self) {
    const quint64 ticket = self->m_loads.current();
    self->m_loadingMore = true;
    self->m_page += 1;
    self->layoutGrid();
    try {
        auto call = self->request(self->m_api, PaginationParams{self->m_page, kPageSize});
        PaginationResult<FriendInfo> result = co_await self->m_tasks.guard(std::move(call));
        if (!self->m_loads.isCurrent(ticket))
            co_return;
        self->m_friends.append(result.list);
        if (result.list.size() < kPageSize)
            self->m_hasMore = false;
    } catch (const std::exception &) {
        if (!self->m_loads.isCurrent(ticket))
            co_return;
        // The next attempt asks for the same page again.
        self->m_page -= 1;
    }
    self->m_loadingMore = false;
    self->syncCards();
    self->updateBody();
}

void FriendGridPage::deleteFriend(const FriendInfo &info) {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("delete_outline");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self = QPointer<FriendGridPage>(this), api = m_api, userId = info.userId,
                         nickname = info.nickname]() { return removeFriend(self, api, userId, nickname); };
    showConfirmDialog(this, kDeleteTitle, QStringLiteral("确定要删除好友：") + info.nickname + QStringLiteral(" 吗？"),
                      std::move(options));
}

QCoro::Task<void> FriendGridPage::removeFriend(QPointer<FriendGridPage> self, FriendRelationApi api, QString userId,
                                               QString nickname) {
    // A failure propagates: the dialog shows it and stays open.
    co_await api.deleteFriend(userId);
    if (!self)
        co_return;
    self->m_friends.removeIf([&userId](const FriendInfo &f) { return f.userId == userId; });
    self->syncCards();
    self->updateBody();
    self->m_toasts.showSuccess(QStringLiteral("成功删除好友: ") + nickname);
}

FriendCard *FriendGridPage::makeCard(const FriendInfo &info) {
    auto *card =
        new FriendCard(info.nickname, statusText(info), nullptr, info.headPortrait, onlineMark(info), m_images, m_grid);
    // The buttons look the friend up when pressed: cards are reused in place when the list changes.
    QPointer<FriendCard> guard(card);
    const auto friendOf = [this, guard]() -> std::optional<FriendInfo> {
        const qsizetype index = m_cards.indexOf(guard.data());
        if (!guard || index < 0 || index >= m_friends.size())
            return std::nullopt;
        return m_friends.at(index);
    };
    QWidget *message =
        FriendCardActions::messageButton(card, [this, guard] { openConversation(m_cards.indexOf(guard.data())); });
    QWidget *remove = FriendCardActions::deleteButton(card, [this, friendOf] {
        if (const auto info = friendOf())
            deleteFriend(*info);
    });
    auto *group = FriendCardActions::createActionGroup({message, remove});
    group->setObjectName(QStringLiteral("friendCardActions"));
    group->setParent(card);
    static_cast<QHBoxLayout *>(card->layout())->addWidget(group, 0, Qt::AlignVCenter);
    card->setAccessibleName(info.nickname);
    card->installEventFilter(this);
    // Enter or Space opens the friend's conversation, as the card's message button does.
    pressOnKeys(card, [this, guard] { openConversation(m_cards.indexOf(guard.data())); });
    return card;
}

void FriendGridPage::openConversation(qsizetype index) {
    if (index >= 0 && index < m_friends.size())
        m_navigator.go(QStringLiteral("/friend/session-item/") + m_friends.at(index).sessionId);
}

void FriendGridPage::updateCurrentCard() {
    m_current = m_cards.isEmpty() ? 0 : qBound<qsizetype>(0, m_current, m_cards.size() - 1);
    // One card and its buttons are in the tab chain at a time; Tab passes the grid in three stops.
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const Qt::FocusPolicy policy = i == m_current ? Qt::TabFocus : Qt::NoFocus;
        FriendCard *card = m_cards.at(i);
        card->setFocusPolicy(policy);
        if (QWidget *actions = card->findChild<QWidget *>(QStringLiteral("friendCardActions")))
            for (QWidget *button : actions->findChildren<QWidget *>())
                button->setFocusPolicy(policy);
    }
    followInTabOrder(m_scroll, QList<QWidget *>(m_cards.cbegin(), m_cards.cend()));
}

// The grid keeps one card a stop of the tab chain: the one the focus last came to.
bool FriendGridPage::eventFilter(QObject *watched, QEvent *event) {
    auto *card = qobject_cast<FriendCard *>(watched);
    const qsizetype index = card ? m_cards.indexOf(card) : -1;
    if (index >= 0 && event->type() == QEvent::FocusIn && index != m_current) {
        m_current = index;
        updateCurrentCard();
    }
    return QWidget::eventFilter(watched, event);
}

void FriendGridPage::syncCards() {
    // Cards are kept by place and updated in place; only the surplus is removed.
    while (m_cards.size() > m_friends.size())
        delete m_cards.takeLast();
    for (qsizetype i = 0; i < m_friends.size(); ++i) {
        const FriendInfo &info = m_friends.at(i);
        if (i < m_cards.size()) {
            FriendCard *card = m_cards.at(i);
            card->setName(info.nickname);
            card->setStatus(statusText(info));
            card->setHeadPortrait(info.headPortrait);
            card->setOnline(onlineMark(info));
        } else {
            FriendCard *card = makeCard(info);
            card->show();
            m_cards.append(card);
        }
    }
    updateCurrentCard();
    layoutGrid();
}

void FriendGridPage::updateBody() {
    m_skeleton->setColumns(skeletonColumns(width()));
    if (m_loading && m_friends.isEmpty())
        m_body->setCurrentWidget(m_skeleton);
    else if (m_failed && m_friends.isEmpty())
        m_body->setCurrentWidget(m_error);
    else if (m_friends.isEmpty())
        m_body->setCurrentWidget(m_empty);
    else
        m_body->setCurrentWidget(m_scroll);
    layoutGrid();
}

void FriendGridPage::layoutGrid() {
    // Range changes from our own layout are not the member scrolling: a failed page would retry forever.
    const QScopedValueRollback<bool> laying(m_laying, true);
    const int available = qMax(0, m_scroll->viewport()->width() - 2 * kMargin);
    m_columns = gridColumns(available);
    const int tileWidth = qMax(1, (available - (m_columns - 1) * kGap) / m_columns);
    const int tileHeight = qMax(1, tileWidth / 4);
    const qsizetype cells = m_cards.size() + (m_loadingMore ? 1 : 0);
    for (qsizetype i = 0; i < cells; ++i) {
        QWidget *cell = i < m_cards.size() ? m_cards.at(i) : m_spinnerCell;
        const int row = int(i / m_columns);
        const int column = int(i % m_columns);
        cell->setGeometry(kMargin + column * (tileWidth + kGap), kMargin + row * (tileHeight + kGap), tileWidth,
                          tileHeight);
    }
    m_spinnerCell->setVisible(m_loadingMore);
    const int rows = int((cells + m_columns - 1) / m_columns);
    m_grid->resize(m_scroll->viewport()->width(), 2 * kMargin + rows * tileHeight + qMax(0, rows - 1) * kGap);
}

void FriendGridPage::onScroll() {
    if (m_laying || m_body->currentWidget() != m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - kLoadMoreDistance)
        loadMore();
}

void FriendGridPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_skeleton->setColumns(skeletonColumns(width()));
    layoutGrid();
}

} // namespace kivo

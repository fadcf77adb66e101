#include "pages/friend/widgets/friend_list.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/key_press.h"
#include "controls/tab_order.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/loading/invite_friend_list_skeleton.h"
#include "style/icon_font.h"
#include "views/load_error_view.h"
#include "views/paged_row_list.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {
const QString kFriendListInvite = QStringLiteral("邀请");
const QString kFriendListInvited = QStringLiteral("已邀请");
} // namespace

FriendList::FriendList(FriendRelationApi api, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_search(new AppTextField(QStringLiteral("搜索好友"), this)),
      m_searchTimer(new QTimer(this)), m_body(new QStackedWidget(this)),
      m_skeleton(new InviteFriendListSkeleton(kSkeletonRows, m_body)),
      m_empty(new QLabel(QStringLiteral("暂无好友"), m_body)),
      m_error(new LoadErrorView(
          QStringLiteral("加载失败"), [this] { load(true); }, m_body)),
      m_list(new PagedRowList(kLoadMoreDistance, Qt::ScrollBarAlwaysOn, m_body)) {
    setObjectName(QStringLiteral("FriendList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_search->setObjectName(QStringLiteral("friendListSearch"));
    m_search->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::LeadingPosition);
    column->addWidget(m_search);
    m_empty->setObjectName(QStringLiteral("friendListEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("textRole", "secondary");
    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_error);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);
    connect(m_list, &PagedRowList::nearEnd, this, &FriendList::loadMore);
    // One stop for the whole list, its current row's: the arrows move between the rows and Enter invites.
    m_list->setFocusPolicy(Qt::NoFocus);
    new ArrowKeyGroup(m_list->content(), Qt::Vertical,
                      [this] { return QList<QWidget *>(m_rows.rows().cbegin(), m_rows.rows().cend()); });

    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] {
        m_keyword = m_search->text().trimmed();
        load(true);
    });
    // Caret and selection moves count as changes of the field too, as typing does.
    connect(m_search, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::cursorPositionChanged, m_searchTimer, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::selectionChanged, m_searchTimer, qOverload<>(&QTimer::start));
    updateBody();
    load(false);
}

QWidget *FriendList::currentBody() const { return m_body->currentWidget(); }

FriendRow *FriendList::row(const QString &sessionId) const {
    const qsizetype index = m_rows.keys().indexOf(sessionId);
    return index < 0 ? nullptr : m_rows.rows().at(index);
}

AppButton *FriendList::inviteButton(const QString &sessionId) const {
    FriendRow *r = row(sessionId);
    return r ? static_cast<AppButton *>(r->trailing()) : nullptr;
}

void FriendList::setInvitationState(QSet<QString> invited, QSet<QString> inviting) {
    m_invited = std::move(invited);
    m_inviting = std::move(inviting);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        applyButton(static_cast<AppButton *>(m_rows.rows().at(i)->trailing()), m_rows.keys().at(i));
}

void FriendList::loadMore() { load(false); }

void FriendList::invite(const QString &sessionId) {
    if (m_invited.contains(sessionId) || m_inviting.contains(sessionId))
        return;
    for (const FriendInfo &f : std::as_const(m_friends))
        if (f.sessionId == sessionId) {
            emit inviteRequested(f);
            return;
        }
}

QString FriendList::currentRow() const {
    const QStringList &keys = m_rows.keys();
    if (keys.contains(m_current))
        return m_current;
    return keys.isEmpty() ? QString() : keys.first();
}

void FriendList::updateStops() {
    const QString current = currentRow();
    // The others still take a click, and the arrows, which pass over rows that take no focus at all.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.rows().at(i)->setFocusPolicy(m_rows.keys().at(i) == current ? Qt::StrongFocus : Qt::ClickFocus);
    // Rows made after a load would join the tab chain at the window's end.
    followInTabOrder(m_list, QList<QWidget *>(m_rows.rows().cbegin(), m_rows.rows().cend()));
}

bool FriendList::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        const qsizetype at = m_rows.rows().indexOf(static_cast<FriendRow *>(watched));
        if (at >= 0 && m_rows.keys().at(at) != m_current) {
            m_current = m_rows.keys().at(at);
            updateStops();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FriendList::load(bool reload) {
    if (m_loading && !reload)
        return;
    if (reload) {
        m_page = 1;
        m_hasMore = true;
    }
    if (!m_hasMore)
        return;
    m_loading = true;
    m_list->setSpinnerShown(true);
    m_tasks.start(fetch(this, m_generation.next(), m_page, m_keyword, reload));
}

QCoro::Task<void> FriendList::fetch(FriendList *self, quint64 ticket, int page, QString keyword, bool reload) {
    try {
        auto call = self->m_api.getFriendList(PaginationParams{page, kPageSize},
                                              keyword.isEmpty() ? std::nullopt : std::optional<QString>(keyword));
        PaginationResult<FriendInfo> result = co_await self->m_tasks.guard(std::move(call));
        if (!self->m_generation.isCurrent(ticket))
            co_return;
        if (reload)
            self->m_friends = result.list;
        else
            self->m_friends.append(result.list);
        self->m_page = page + 1;
        self->m_hasMore = result.list.size() >= kPageSize;
        self->m_failed = false;
    } catch (const std::exception &) {
        // ApiService has shown the error; the same page is asked for again on the next scroll.
        if (!self->m_generation.isCurrent(ticket))
            co_return;
        self->m_failed = true;
    }
    self->m_loading = false;
    self->m_firstLoad = false;
    self->syncRows();
    self->updateBody();
}

void FriendList::syncRows() {
    QWidget *focus = QApplication::focusWidget();
    const bool listHadFocus = focus && m_list->isAncestorOf(focus);
    m_list->sync(
        m_rows, m_friends, [](const FriendInfo &info) { return info.sessionId; },
        [this](const FriendInfo &info) {
            // The row is the friend's one stop: Enter on it is its "邀请"; a click on the row itself does nothing.
            auto *row = new FriendRow(m_images, nullptr, m_list->content());
            pressOnKeys(row, [this, sessionId = info.sessionId] { invite(sessionId); });
            row->installEventFilter(this);
            AppButtonOptions options;
            // One width for "邀请" and "已邀请", so the button does not jump when the state changes.
            options.width = 76;
            options.height = 32;
            options.padding = QMargins(16, 0, 16, 0);
            options.fontSize = 13;
            options.loadingText = QString();
            options.spinnerSize = 16;
            auto *button = new AppButton(options);
            button->setObjectName(QStringLiteral("friendListInvite"));
            row->setTrailing(button);
            button->setOnPressed([this, sessionId = info.sessionId] { invite(sessionId); });
            return row;
        },
        [this](FriendRow *row, const FriendInfo &info) {
            row->setPerson(info.nickname, QStringLiteral("#") + info.nicknameCode,
                           info.headPortrait.value_or(QString()), info.isOnline);
            row->setAccessibleName(info.nickname);
            applyButton(static_cast<AppButton *>(row->trailing()), info.sessionId);
        });
    m_list->setSpinnerShown(m_loading);
    updateStops();
    // The focused row left with its friend (a new search): its place in the list keeps the focus.
    focus = QApplication::focusWidget();
    if (listHadFocus && !(focus && m_list->isAncestorOf(focus)) && !m_rows.rows().isEmpty())
        row(currentRow())->setFocus(Qt::OtherFocusReason);
}

void FriendList::applyButton(AppButton *button, const QString &sessionId) const {
    const bool invited = m_invited.contains(sessionId);
    const bool inviting = m_inviting.contains(sessionId);
    const QString text = invited ? kFriendListInvited : kFriendListInvite;
    if (button->options().text != text || button->options().isLoading != inviting ||
        button->options().disabled != invited) {
        AppButtonOptions options = button->options();
        options.text = text;
        options.isLoading = inviting;
        options.disabled = invited;
        button->setOptions(options);
    }
    // The row takes the keys for it; the button is the pointer's.
    button->setFocusPolicy(Qt::NoFocus);
}

void FriendList::updateBody() {
    if (m_firstLoad)
        m_body->setCurrentWidget(m_skeleton);
    else if (m_friends.isEmpty())
        m_body->setCurrentWidget(m_failed ? static_cast<QWidget *>(m_error) : m_empty);
    else
        m_body->setCurrentWidget(m_list);
}

} // namespace kivo

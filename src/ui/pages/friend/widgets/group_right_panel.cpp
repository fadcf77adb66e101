#include "pages/friend/widgets/group_right_panel.h"

#include "pages/friend/widgets/friend_row.h"
#include "views/load_error_line.h"
#include "views/paged_row_list.h"

#include <QVBoxLayout>

namespace kivo {

GroupRightPanel::GroupRightPanel(FriendSession session, FriendSessionApi api, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_api(api), m_images(images),
      m_list(new PagedRowList(kLoadMoreDistance, Qt::ScrollBarAsNeeded, this)) {
    setObjectName(QStringLiteral("GroupRightPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_failure = new LoadErrorLine(
        QStringLiteral("群成员加载失败"), [this] { m_tasks.start(fetch(this, m_members.isEmpty())); }, this);
    m_failure->setObjectName(QStringLiteral("groupMembersFailure"));
    m_failure->hide();
    layout->addWidget(m_failure);
    layout->addWidget(m_list);
    m_list->setSpinnerShown(m_hasMore);
    connect(m_list, &PagedRowList::nearEnd, this, &GroupRightPanel::loadMore);
    m_tasks.start(fetch(this, true));
}

FriendRow *GroupRightPanel::row(const QString &userId) const {
    const qsizetype index = m_rows.keys().indexOf(userId);
    return index < 0 ? nullptr : m_rows.rows().at(index);
}

QCoro::Task<void> GroupRightPanel::refresh() { return fetch(this, true); }

void GroupRightPanel::loadMore() {
    if (!m_busy && m_hasMore)
        m_tasks.start(fetch(this, false));
}

QCoro::Task<void> GroupRightPanel::fetch(GroupRightPanel *self, bool reset) {
    if (self->m_busy || self->m_session.id.isEmpty())
        co_return;
    self->m_busy = true;
    self->m_failed = false;
    self->m_failure->hide();
    const int page = reset ? 1 : self->m_page + 1;
    try {
        auto call = self->m_api.getGroupUsers(PaginationParams{page, kPageSize}, self->m_session.id);
        PaginationResult<GroupUser> result = co_await self->m_tasks.guard(std::move(call));
        if (reset)
            self->m_members = result.list;
        else
            self->m_members.append(result.list);
        self->m_page = page;
        self->m_hasMore = result.isNested;
    } catch (const std::exception &) {
        // ApiService has shown the error; the members stay, and the failure shows with 重试 instead of a spinner
        // that would wait on.
        self->m_failed = true;
        self->m_failure->show();
    }
    self->m_busy = false;
    self->syncRows();
}

void GroupRightPanel::syncRows() {
    m_list->sync(
        m_rows, m_members, [](const GroupUser &user) { return user.userId; },
        [this](const GroupUser &) {
            return new FriendRow(
                m_images, [] {}, m_list->content());
        },
        [](FriendRow *row, const GroupUser &user) {
            row->setPerson(user.nickname, user.nicknameCode, user.headPortrait.value_or(QString()), user.online);
        });
    m_list->setSpinnerShown(m_hasMore && !m_failed);
}

} // namespace kivo

#include "pages/friend/widgets/multi_select_friend_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/loading/friend_list_skeleton.h"
#include "style/icon_font.h"
#include "style/style_sheet.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/load_error_view.h"
#include "views/paged_row_list.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kListHeight = 360;
} // namespace

MultiSelectFriendDialog::MultiSelectFriendDialog(QWidget *context, FriendRelationApi api, ImageLoader *images,
                                                 Options options)
    : OverlayDialog(context), m_api(api), m_images(images), m_options(std::move(options)),
      m_search(new AppTextField(QStringLiteral("搜索好友"), panel())), m_searchTimer(new QTimer(this)),
      m_body(new QStackedWidget(panel())), m_skeleton(new FriendListSkeleton(m_body)),
      m_empty(new QLabel(QStringLiteral("暂无好友"), m_body)),
      m_error(new LoadErrorView(
          QStringLiteral("加载失败"), [this] { m_tasks.start(fetch(this, true)); }, m_body)),
      m_list(new PagedRowList(kLoadMoreDistance, Qt::ScrollBarAlwaysOn, m_body)), m_count(new QLabel(panel())) {
    setObjectName(QStringLiteral("multiSelectFriendDialog"));
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(new DialogTitleRow(m_options.title, QStringLiteral("group_add"), std::nullopt, panel()));

    m_search->setObjectName(QStringLiteral("multiSelectSearch"));
    m_search->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::LeadingPosition);
    column->addWidget(m_search);

    m_empty->setObjectName(QStringLiteral("multiSelectEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("textRole", "secondary");
    m_body->addWidget(m_skeleton);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_error);
    m_body->addWidget(m_list);
    m_body->setFixedSize(DialogActions::bodyWidth(), kListHeight);
    column->addWidget(m_body);
    connect(m_list, &PagedRowList::nearEnd, this, &MultiSelectFriendDialog::loadMore);
    const auto tintChecks = [content = m_list->content()] {
        content->setStyleSheet(
            StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::secondaryTextColor()));
    };
    tintChecks();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, m_list->content(), tintChecks);

    m_count->setObjectName(QStringLiteral("multiSelectCount"));
    m_count->setProperty("textRole", "secondary");
    column->addWidget(m_count);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] { close(false); });
    m_confirm = DialogActions::confirmButton(
        m_options.confirmText, QStringLiteral("处理中..."), [this] { confirm(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));

    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { m_tasks.start(fetch(this, true)); });
    connect(m_search, &QLineEdit::textChanged, m_searchTimer, qOverload<>(&QTimer::start));
    // A closing picker starts no further search.
    connect(this, &OverlayDialog::finished, m_searchTimer, &QTimer::stop);

    updateChoice();
    updateBody();
    m_tasks.start(fetch(this, true));
}

QWidget *MultiSelectFriendDialog::currentBody() const { return m_body->currentWidget(); }

FriendRow *MultiSelectFriendDialog::row(const QString &userId) const {
    const qsizetype index = m_rows.keys().indexOf(userId);
    return index < 0 ? nullptr : m_rows.rows().at(index);
}

void MultiSelectFriendDialog::loadMore() {
    if (!m_loading && m_hasMore)
        m_tasks.start(fetch(this, false));
}

QCoro::Task<void> MultiSelectFriendDialog::fetch(MultiSelectFriendDialog *self, bool reset) {
    if (self->isClosing())
        co_return;
    // A reset starts even while a page loads; the older reply is then dropped on arrival.
    const quint64 ticket = self->m_generation.next();
    self->m_loading = true;
    const int page = reset ? 1 : self->m_page + 1;
    const QString keyword = self->m_search->text().trimmed();
    self->updateBody();
    try {
        auto call = self->m_api.getFriendList(PaginationParams{page, kPageSize},
                                              keyword.isEmpty() ? std::nullopt : std::optional<QString>(keyword));
        PaginationResult<FriendInfo> result = co_await self->m_tasks.guard(std::move(call));
        // A closing picker keeps what it shows.
        if (self->isClosing() || !self->m_generation.isCurrent(ticket))
            co_return;
        if (reset)
            self->m_friends = result.list;
        else
            self->m_friends.append(result.list);
        self->m_page = page;
        self->m_hasMore = result.isNested;
        self->m_failed = false;
    } catch (const std::exception &) {
        // ApiService has shown the error; the friends shown stay.
        if (self->isClosing() || !self->m_generation.isCurrent(ticket))
            co_return;
        self->m_failed = true;
    }
    self->m_loading = false;
    self->syncRows();
    self->updateBody();
}

void MultiSelectFriendDialog::syncRows() {
    m_list->sync(
        m_rows, m_friends, [](const FriendInfo &info) { return info.userId; },
        [this](const FriendInfo &info) {
            auto *row = new FriendRow(
                m_images, [this, id = info.userId] { toggle(id); }, m_list->content());
            auto *check = new QCheckBox;
            check->setObjectName(QStringLiteral("multiSelectCheck"));
            // A tap on the box is a tap on the row.
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            check->setFocusPolicy(Qt::NoFocus);
            row->setTrailing(check);
            return row;
        },
        [this](FriendRow *row, const FriendInfo &info) {
            row->setPerson(info.nickname, info.nicknameCode, info.headPortrait.value_or(QString()), info.isOnline);
            static_cast<QCheckBox *>(row->trailing())->setChecked(m_chosen.contains(info.userId));
        });
    m_list->setSpinnerShown(m_hasMore);
}

void MultiSelectFriendDialog::updateBody() {
    if (m_loading && m_friends.isEmpty())
        m_body->setCurrentWidget(m_skeleton);
    else if (m_friends.isEmpty())
        m_body->setCurrentWidget(m_failed ? static_cast<QWidget *>(m_error) : m_empty);
    else
        m_body->setCurrentWidget(m_list);
}

void MultiSelectFriendDialog::toggle(const QString &userId) {
    if (!m_chosen.removeOne(userId))
        m_chosen.append(userId);
    if (FriendRow *r = row(userId))
        static_cast<QCheckBox *>(r->trailing())->setChecked(m_chosen.contains(userId));
    updateChoice();
}

void MultiSelectFriendDialog::updateChoice() {
    m_count->setText(QStringLiteral("你已选择了%1位好友").arg(m_chosen.size()));
    m_count->setVisible(!m_chosen.isEmpty());
    m_confirm->setLoading(m_busy);
    m_confirm->setButtonDisabled(m_chosen.isEmpty());
}

void MultiSelectFriendDialog::confirm() {
    if (m_chosen.isEmpty() || m_busy || !m_options.onConfirm)
        return;
    m_busy = true;
    updateChoice();
    m_tasks.start(runConfirm(this, m_options.onConfirm, m_chosen));
}

QCoro::Task<void> MultiSelectFriendDialog::runConfirm(MultiSelectFriendDialog *self,
                                                      std::function<QCoro::Task<void>(QStringList)> action,
                                                      QStringList ids) {
    bool done = false;
    try {
        co_await self->m_tasks.guard(action(ids));
        done = true;
    } catch (const std::exception &) {
        // The failing call has reported itself; the choice stays for another try.
    }
    self->m_busy = false;
    self->updateChoice();
    if (done)
        self->close(true);
}

MultiSelectFriendDialog *showMultiSelectFriendDialog(QWidget *context, FriendRelationApi api, ImageLoader *images,
                                                     MultiSelectFriendDialog::Options options) {
    auto *dialog = new MultiSelectFriendDialog(context, api, images, std::move(options));
    dialog->setBarrierDismissible(true);
    dialog->open();
    return dialog;
}

} // namespace kivo

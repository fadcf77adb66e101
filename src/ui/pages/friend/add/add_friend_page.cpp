#include "pages/friend/add/add_friend_page.h"

#include "api/friend/friend_ask_api.h"
#include "api/user/user_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "pages/friend/widgets/add_friend_request_dialog.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"
#include "views/busy_spinner.h"
#include "views/themed_icon.h"
#include "views/user_avatar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

AddFriendPage::AddFriendPage(ApiService &api, Toaster &toasts, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_images(images),
      m_field(new AppTextField(QStringLiteral("请输入好友昵称"), this)), m_button(new AppButton({}, this)),
      m_body(new QStackedWidget(this)), m_spinner(new QWidget(m_body)), m_list(new QWidget),
      m_rows(new QVBoxLayout(m_list)), m_empty(new QWidget(m_body)),
      m_emptyIcon(new ThemedIcon(QStringLiteral("search"), 64, &ThemeHelper::secondaryTextColor, m_empty)),
      m_emptyText(new QLabel(m_empty)) {
    setObjectName(QStringLiteral("AddFriendPage"));
    m_field->setObjectName(QStringLiteral("addFriendSearch"));
    m_field->addAction(IconFont::icon(QStringLiteral("search"), 20), QLineEdit::LeadingPosition);
    m_field->setClearButtonEnabled(true);
    AppButtonOptions options;
    options.text = QStringLiteral("搜索");
    options.loadingText = QStringLiteral("搜索中...");
    options.onPressed = [this] { search(); };
    m_button->setOptions(options);
    m_button->setObjectName(QStringLiteral("addFriendSearchButton"));
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (!m_field->text().isEmpty())
            search();
    });
    auto *bar = new QHBoxLayout;
    bar->setSpacing(12);
    bar->addWidget(m_field, 1);
    bar->addWidget(m_button);

    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new BusySpinner(32, 3, std::nullopt, m_spinner), 0, Qt::AlignCenter);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch();
    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_list);

    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch();
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setObjectName(QStringLiteral("addFriendEmptyText"));
    emptyLayout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();

    m_body->addWidget(m_spinner);
    m_body->addWidget(scroll);
    m_body->addWidget(m_empty);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addLayout(bar);
    column->addWidget(m_body, 1);
    refresh();
}

QWidget *AddFriendPage::currentBody() const {
    QWidget *shown = m_body->currentWidget();
    return shown == m_spinner || shown == m_empty ? shown : m_list;
}

AppButton *AddFriendPage::addButton(int row) const { return m_addButtons.value(row); }

void AddFriendPage::search() {
    const QString text = m_field->text().trimmed();
    if (text.isEmpty())
        return;
    m_searching = true;
    m_searched = true;
    refresh();
    m_tasks.start(runSearch(this, m_generation.next(), text));
}

QCoro::Task<void> AddFriendPage::runSearch(AddFriendPage *self, quint64 ticket, QString text) {
    UserApi users(self->m_api);
    std::optional<QList<UserSearchResult>> found;
    try {
        found = co_await self->m_tasks.guard(users.searchUser(text));
    } catch (const std::exception &) {
        // ApiService has shown the error; the results stay.
    }
    // Only the latest search's answer (or failure) counts: answers never mix.
    if (!self->m_generation.isCurrent(ticket))
        co_return;
    self->m_searching = false;
    if (found) {
        self->m_results = *found;
        self->showResults();
    }
    self->refresh();
}

void AddFriendPage::showResults() {
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_addButtons.clear();
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        const UserSearchResult user = m_results.at(i);
        auto *row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("addFriendRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 10, 8, 10);
        line->setSpacing(12);
        auto *avatar = new UserAvatar(user.headPortrait.value_or(QString()), 40, m_images, row);
        avatar->setOnline(false);
        line->addWidget(avatar);
        auto *names = new QVBoxLayout;
        auto *name = new QLabel(user.nickname, row);
        auto *code = new QLabel(user.nicknameCode.value_or(QString()), row);
        name->setTextFormat(Qt::PlainText);
        code->setTextFormat(Qt::PlainText);
        code->setProperty("textRole", "secondary");
        names->addWidget(name);
        names->addWidget(code);
        line->addLayout(names, 1);
        AppButtonOptions options;
        options.text = QStringLiteral("添加");
        options.icon = QStringLiteral("person_add");
        options.padding = QMargins(12, 6, 12, 6);
        options.onPressed = [this, user] {
            showAddFriendRequestDialog(this, FriendAskApi(m_api), m_toasts, user, m_images);
        };
        auto *add = new AppButton(options, row);
        new CustomTooltip(QStringLiteral("添加好友"), add, false, {});
        line->addWidget(add);
        m_addButtons.append(add);
        if (i > 0) {
            auto *divider = new QFrame(m_list);
            divider->setFrameShape(QFrame::HLine);
            m_rows->insertWidget(m_rows->count() - 1, divider);
        }
        m_rows->insertWidget(m_rows->count() - 1, row);
    }
}

void AddFriendPage::refresh() {
    m_button->setLoading(m_searching);
    m_button->setButtonDisabled(m_field->text().isEmpty());
    if (m_searching) {
        m_body->setCurrentWidget(m_spinner);
    } else if (!m_results.isEmpty()) {
        m_body->setCurrentIndex(1);
    } else {
        const QString icon = m_searched ? QStringLiteral("search_off") : QStringLiteral("search");
        m_emptyIcon->setName(icon);
        m_emptyText->setText(m_searched ? QStringLiteral("未找到匹配的用户") : QStringLiteral("输入昵称搜索好友"));
        m_body->setCurrentWidget(m_empty);
    }
}

} // namespace kivo

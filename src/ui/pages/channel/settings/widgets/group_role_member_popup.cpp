#include "pages/channel/settings/widgets/group_role_member_popup.h"

#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "controls/tap_area.h"
#include "pages/channel/settings/widgets/hoverable_member_item.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/busy_spinner.h"
#include "views/vertical_scroll_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The popup's card.
class GroupRoleMemberPopupCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, rect(), 8, ThemeHelper::cardColor());
    }
};

QLabel *header(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), 12, false));
    label->setContentsMargins(4, 6, 4, 2);
    return label;
}

} // namespace

GroupRoleMemberPopup::GroupRoleMemberPopup(ApiService &api, ImageLoader *images, QString targetId, QString type,
                                           OnSelected onSelected, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_targetId(std::move(targetId)), m_type(std::move(type)),
      m_onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("GroupRoleMemberPopup"));
    setFixedHeight(kHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new GroupRoleMemberPopupCard(this);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto *searchRow = new QWidget(card);
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new AppTextField(QStringLiteral("搜索角色/成员"), searchRow);
    searchLayout->addWidget(m_search);
    // The small cross at the end of the search field.
    m_clear = new IconButton(
        QStringLiteral("close"), IconButton::bare(20, [] { return ThemeHelper::secondaryTextColor(); }),
        [this] {
            m_search->clear();
            search({});
        },
        m_search);
    m_clear->setAccessibleName(QStringLiteral("clear"));
    column->addWidget(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, &GroupRoleMemberPopup::search);
    connect(m_search, &QLineEdit::returnPressed, this, [this] { search(m_search->text()); });

    m_body = new QStackedWidget(card);
    column->addWidget(m_body, 1);
    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new BusySpinner(24, 2, std::nullopt, spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);
    m_errorLabel = new QLabel(m_body);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_body->addWidget(m_errorLabel);
    m_scroll = verticalScrollArea(m_body);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *holder = new QWidget(m_scroll);
    holder->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(holder);
    m_rows->setContentsMargins(0, 0, 4, 0);
    m_rows->setSpacing(2);
    m_rolesHeader = header(QStringLiteral("角色"), holder);
    m_membersHeader = header(QStringLiteral("成员"), holder);
    m_moreSpinner = new BusySpinner(16, 2, std::nullopt, holder);
    m_rows->addWidget(m_rolesHeader);
    m_rows->addWidget(m_membersHeader);
    m_rows->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    m_rows->addStretch(1);
    m_scroll->setWidget(holder);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &GroupRoleMemberPopup::onScroll);

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &GroupRoleMemberPopup::applyTheme);
    applyTheme();
    showState();
    m_tasks.start(loadData(false));
}

void GroupRoleMemberPopup::applyTheme() {
    const QString secondary = QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::secondaryTextColor()));
    m_rolesHeader->setStyleSheet(secondary);
    m_membersHeader->setStyleSheet(secondary);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeHelper::errorColor())));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; padding-right: 24px; }")
                                .arg(cssColor(ThemeHelper::backgroundColor())));
}

void GroupRoleMemberPopup::search(const QString &text) {
    m_keyword = text.trimmed();
    m_page = 1;
    m_tasks.start(loadData(false));
}

void GroupRoleMemberPopup::onScroll() {
    if (!m_hasMore || m_loadingMore || m_loading)
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->value() < bar->maximum() - kEndSlack)
        return;
    ++m_page;
    m_tasks.start(loadData(true));
}

QCoro::Task<ChannelSonRoleUserResult> GroupRoleMemberPopup::request(int page) {
    const PaginationParams params{page, kPageSize};
    if (m_type == kGroupType)
        return ChannelSonGroupPermissionsApi(m_api).getRolesUsers(m_targetId, m_keyword, params);
    return ChannelSonPermissionsApi(m_api).getRolesUsers(m_targetId, m_keyword, params);
}

QCoro::Task<void> GroupRoleMemberPopup::loadData(bool loadMore) {
    // A further page belongs to the search it was asked for; a new search makes it stale.
    const quint64 ticket = loadMore ? m_generation.current() : m_generation.next();
    if (loadMore) {
        m_loadingMore = true;
    } else {
        m_loading = true;
        m_loadingMore = false;
        m_error.reset();
        m_page = 1;
        m_members.clear();
        m_roles.clear();
        rebuildRows();
    }
    showState();
    std::optional<ChannelSonRoleUserResult> result;
    QString error;
    try {
        result = co_await m_tasks.guard(request(m_page));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!m_generation.isCurrent(ticket))
        co_return;
    m_loading = false;
    m_loadingMore = false;
    if (!result) {
        m_error = error;
        showState();
        co_return;
    }
    m_hasMore = result->isNested;
    if (loadMore) {
        m_members.append(result->list);
        appendMembers(result->list);
    } else {
        m_members = result->list;
        m_roles = result->roleList;
        rebuildRows();
    }
    showState();
}

void GroupRoleMemberPopup::showState() {
    m_clear->setVisible(!m_keyword.isEmpty());
    m_clear->move(m_search->width() - m_clear->width() - 8, (m_search->height() - m_clear->height()) / 2);
    if (m_loading) {
        m_body->setCurrentIndex(0);
    } else if (m_error) {
        m_errorLabel->setText(QStringLiteral("加载失败: ") + *m_error);
        m_body->setCurrentWidget(m_errorLabel);
    } else {
        m_body->setCurrentWidget(m_scroll);
    }
    m_rolesHeader->setVisible(!m_roles.isEmpty());
    m_membersHeader->setVisible(!m_members.isEmpty());
    m_moreSpinner->setVisible(m_loadingMore);
}

void GroupRoleMemberPopup::rebuildRows() {
    for (RoleItem *row : std::as_const(m_roleRows))
        delete row;
    for (HoverableMemberItem *row : std::as_const(m_memberRows))
        delete row;
    m_roleRows.clear();
    m_memberRows.clear();
    QWidget *holder = m_scroll->widget();
    int at = m_rows->indexOf(m_rolesHeader) + 1;
    for (const ChannelRole &role : std::as_const(m_roles)) {
        auto *row = new RoleItem(role.id.value_or(QString()), nullptr, holder);
        row->setRole(role.roleName.value_or(QString()), role.roleColor.value_or(QString()), role.roleColorType);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(row, &RoleItem::tapped, this, [this, role] { m_onSelected(role, std::nullopt); });
        m_rows->insertWidget(at++, row);
        m_roleRows.append(row);
    }
    appendMembers(m_members);
}

void GroupRoleMemberPopup::appendMembers(const QList<ChannelSonRoleUser> &members) {
    QWidget *holder = m_scroll->widget();
    int at = m_rows->indexOf(m_moreSpinner);
    for (const ChannelSonRoleUser &member : members) {
        auto *row = new HoverableMemberItem(
            member, [this, member] { m_onSelected(std::nullopt, member); }, false, nullptr, m_images, holder);
        m_rows->insertWidget(at++, row);
        m_memberRows.append(row);
    }
}

} // namespace kivo

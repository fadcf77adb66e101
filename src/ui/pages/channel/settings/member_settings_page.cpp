#include "pages/channel/settings/member_settings_page.h"

#include "api/channel/channel_role_api.h"
#include "api/channel/channel_user_api.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/channel_services.h"
#include "pages/channel/settings/change_role_dialog.h"
#include "pages/channel/settings/hover_row.h"
#include "pages/channel/settings/member_role_cell.h"
#include "pages/channel/settings/more_actions_button.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/settings_row_list.h"
#include "pages/channel/settings/settings_text.h"
#include "popups/custom_context_menu_area.h"
#include "services/channel/channel_provider.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "utils/date_formatter.h"
#include "views/load_error_line.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

using member_settings::ChannelUserSetting;

namespace {

const QString kMemberSettingsPageAll = QStringLiteral("all");

QLabel *headerCell(const QString &text, int width, QWidget *parent) {
    auto *l = new SettingsText(text, 13, SettingsText::Tone::faint, false, parent);
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

QString timelineOf(const QString &isoText) {
    const QDateTime time = QDateTime::fromString(isoText, Qt::ISODateWithMs);
    return time.isValid() ? DateFormatter::getTimelineDate(time) : isoText;
}

} // namespace

MemberSettingsPage::MemberSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent)
    : QWidget(parent), m_api(services.api), m_channels(services.channels), m_toasts(services.toasts),
      m_images(&services.images), m_channelId(std::move(channelId)) {
    setObjectName(QStringLiteral("MemberSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(16);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("成员管理"), this));

    m_filter = new DropdownField(kMemberSettingsPageAll, {{QStringLiteral("全部角色"), kMemberSettingsPageAll}}, true,
                                 36, this);
    connect(m_filter, &DropdownField::changed, this, &MemberSettingsPage::chooseRole);
    m_search = SettingsFormParts::searchField(QStringLiteral("按昵称搜索"), this);
    column->addLayout(SettingsFormParts::filterRow(QStringLiteral("筛选角色:"), m_filter, QStringLiteral("搜索成员:"),
                                                   m_search, this));
    // Roles that did not load leave the filter with "全部角色" alone: it says so, with 重试.
    m_rolesFailure = new LoadErrorLine(
        QStringLiteral("角色加载失败"), [this] { loadRoles(); }, this);
    m_rolesFailure->setObjectName(QStringLiteral("memberRolesFailure"));
    m_rolesFailure->hide();
    column->addWidget(m_rolesFailure);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(16);
    header->addWidget(headerCell(QStringLiteral("成员"), 200, this));
    header->addWidget(headerCell(QStringLiteral("角色"), 0, this), 1);
    header->addWidget(headerCell(QStringLiteral("加入时间"), 200, this));
    header->addWidget(headerCell(QStringLiteral("操作"), 40, this));
    column->addLayout(header);

    m_rows = new SettingsRowList(kNearEnd, this);
    m_rows->setFailureRetry([this] { resetAndReload(); });
    connect(m_rows, &SettingsRowList::nearEnd, this, &MemberSettingsPage::loadUsers);
    column->addWidget(m_rows, 1);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDelayMs);
    // A cleared search always reloads, also when the search before found nobody.
    connect(&m_debounce, &QTimer::timeout, this, &MemberSettingsPage::resetAndReload);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_debounce.start(); });

    loadRoles();
    loadUsers();
}

void MemberSettingsPage::loadRoles() {
    m_rolesFailed = false;
    m_rolesFailure->hide();
    m_tasks.start(runLoadRoles(this, &m_api, m_channelId));
}

void MemberSettingsPage::chooseRole(const QString &value) {
    m_roleFilter = value;
    m_filter->setValue(value);
    resetAndReload();
}

void MemberSettingsPage::loadUsers() {
    if (const auto request = m_list.next())
        fetch(*request);
}

void MemberSettingsPage::resetAndReload() {
    m_debounce.stop();
    m_list.clear();
    m_rows->clearRows();
    fetch(m_list.first());
}

void MemberSettingsPage::fetch(List::Request request) {
    syncListState();
    const QString keyword = m_search->text().trimmed();
    m_tasks.start(runFetch(this, &m_api, m_channelId,
                           m_roleFilter == kMemberSettingsPageAll ? std::nullopt : std::optional<QString>(m_roleFilter),
                           keyword.isEmpty() ? std::nullopt : std::optional<QString>(keyword), request));
}

QCoro::Task<void> MemberSettingsPage::runFetch(MemberSettingsPage *self, ApiService *api, QString channelId,
                                               std::optional<QString> roleId, std::optional<QString> keyword,
                                               List::Request request) {
    ChannelUserApi client(*api);
    std::optional<PaginationResult<ChannelUserSetting>> page;
    try {
        auto loading = client.getChannelUserBySetting(channelId, roleId, request.page, keyword);
        const member_settings::ChannelUserSettingResponse reply = co_await self->m_tasks.guard(std::move(loading));
        page = reply.toPage();
    } catch (...) {
        // The REST client has shown the error; an unreadable reply counts alike.
    }
    const auto from = self->m_list.apply(request, page);
    if (!from)
        co_return;
    self->appendRows(*from);
    self->syncListState();
}

QCoro::Task<void> MemberSettingsPage::runLoadRoles(MemberSettingsPage *self, ApiService *api, QString channelId) {
    ChannelRoleApi client(*api);
    QList<ChannelRole> roles;
    try {
        auto loading = client.getChannelRoles(channelId);
        roles = co_await self->m_tasks.guard(std::move(loading));
    } catch (...) {
        // The filter keeps "全部角色" alone and says the roles did not load.
        self->m_rolesFailed = true;
        self->m_rolesFailure->show();
        co_return;
    }
    self->m_roles = roles;
    self->applyRoles();
}

void MemberSettingsPage::applyRoles() {
    QList<DropdownItem> items{{QStringLiteral("全部角色"), kMemberSettingsPageAll}};
    for (const ChannelRole &role : std::as_const(m_roles))
        items.append({role.roleName.value_or(QString()), role.id.value_or(QString())});
    m_filter->setItems(items);
    m_filter->setValue(m_roleFilter);
}

void MemberSettingsPage::syncListState() {
    // A failed first page says so and offers "重试" instead of spinning on.
    const bool failed = m_list.firstPageFailed();
    m_rows->setSpinnerVisible(m_list.hasMore() && !failed);
    m_rows->setFailedVisible(failed);
}

void MemberSettingsPage::appendRows(qsizetype from) {
    const auto &records = m_list.records();
    for (qsizetype i = from; i < records.size(); ++i)
        m_rows->appendRow(buildRow(records.at(i)));
}

QString MemberSettingsPage::joinText(const ChannelUserSetting &member) {
    return QStringLiteral("加入于 ") + timelineOf(member.createTime);
}

QString MemberSettingsPage::activeText(const ChannelUserSetting &member) {
    return member.activeTime ? QStringLiteral("活跃于 ") + timelineOf(*member.activeTime) : QStringLiteral("从未活跃");
}

QWidget *MemberSettingsPage::buildRow(const ChannelUserSetting &member) {
    auto *row = new HoverRow;
    row->setObjectName(QStringLiteral("memberRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(16);

    auto *who = new QWidget(row);
    who->setFixedWidth(200);
    auto *whoLine = new QHBoxLayout(who);
    whoLine->setContentsMargins(0, 0, 0, 0);
    whoLine->setSpacing(10);
    auto *avatar = new UserAvatar(member.user.headPortrait.value_or(QString()), 40, m_images, who);
    avatar->setOnline(member.user.online);
    whoLine->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(
        new SettingsText(member.user.nickname.value_or(QString()), 14, SettingsText::Tone::normal, true, who));
    names->addWidget(
        new SettingsText(member.user.nicknameCode.value_or(QString()), 12, SettingsText::Tone::faint, false, who));
    whoLine->addLayout(names, 1);
    line->addWidget(who);

    line->addWidget(new MemberRoleCell(member.channelUserRoles, row), 1);

    auto *times = new QVBoxLayout;
    times->setSpacing(2);
    auto *joined = new SettingsText(joinText(member), 13, SettingsText::Tone::normal, false, row);
    joined->setFixedWidth(200);
    times->addWidget(joined);
    times->addWidget(new SettingsText(activeText(member), 12, SettingsText::Tone::faint, false, row));
    line->addLayout(times);

    const int index = m_rows->rowCount();
    QPointer self(this);
    line->addWidget(new MoreActionsButton(
        [self, row, index] {
            if (self)
                openSettingsMenu(row, self->menuItems(index), 180);
        },
        row));

    auto builder = [self, index](CustomContextMenu *menu) {
        return self ? buildSettingsMenu(menu, self->menuItems(index)) : QList<QWidget *>{};
    };
    return new CustomContextMenuArea(row, builder, 290);
}

QList<SettingsMenuItem> MemberSettingsPage::menuItems(int row) {
    QPointer self(this);
    return memberMenuItems(
        m_channels.permission(),
        [self, row] {
            if (self)
                self->showChangeRoleDialog(row);
        },
        [self, row] {
            if (self)
                self->kickUser(row);
        });
}

ConfirmDialog *MemberSettingsPage::kickUser(int row) {
    if (row < 0 || row >= m_list.records().size())
        return nullptr;
    const ChannelUserSetting member = m_list.records().at(row);
    QPointer self(this);
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("person_remove");
    options.iconColor = ThemeHelper::errorColor();
    ApiService *api = &m_api;
    const QString channelId = m_channelId;
    const QString channelUserId = member.id;
    options.onConfirm = [self, api, channelId, channelUserId] { return runKick(self, api, channelId, channelUserId); };
    return showConfirmDialog(
        this, QStringLiteral("踢出服务器"),
        QStringLiteral("确定要将 %1 踢出服务器吗？此操作不可撤销。").arg(member.user.nickname.value_or(QString())),
        options);
}

QCoro::Task<void> MemberSettingsPage::runKick(QPointer<MemberSettingsPage> self, ApiService *api, QString channelId,
                                              QString channelUserId) {
    ChannelUserApi client(*api);
    // A failure propagates, so the confirmation stays open.
    auto kicking = client.kickChannelUser(channelId, channelUserId);
    co_await kicking;
    if (self)
        self->resetAndReload();
}

ChangeRoleDialog *MemberSettingsPage::showChangeRoleDialog(int row) {
    if (row < 0 || row >= m_list.records().size())
        return nullptr;
    // Without the server's roles the dialog would offer none to keep: the member is roled after 重试.
    if (m_rolesFailed) {
        m_toasts.showError(QStringLiteral("角色加载失败，请重试后再设置"));
        return nullptr;
    }
    QPointer self(this);
    auto *dialog = new ChangeRoleDialog(this, m_api, m_channelId, m_list.records().at(row), m_roles, [self] {
        if (self)
            self->resetAndReload();
    });
    dialog->open();
    return dialog;
}

} // namespace kivo

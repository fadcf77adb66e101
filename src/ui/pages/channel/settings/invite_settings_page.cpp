#include "pages/channel/settings/invite_settings_page.h"

#include "api/channel/channel_invite_api.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/channel_services.h"
#include "pages/channel/settings/hover_row.h"
#include "pages/channel/settings/invite_records_dialog.h"
#include "pages/channel/settings/more_actions_button.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/settings_row_list.h"
#include "pages/channel/settings/settings_text.h"
#include "services/channel/channel_provider.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "utils/date_formatter.h"
#include "views/icon_glyph.h"
#include "views/user_avatar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kAll = QStringLiteral("all");

QLabel *fixedCell(QLabel *l, int width, Qt::Alignment alignment) {
    l->setFixedWidth(width);
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}

} // namespace

InviteSettingsPage::InviteSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent)
    : QWidget(parent), m_api(services.api), m_channels(services.channels), m_images(&services.images),
      m_channelId(std::move(channelId)), m_now(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("InviteSettingsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(16);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("邀请管理"), this));

    m_filter = new DropdownField(kAll,
                                 {{QStringLiteral("全部"), kAll},
                                  {QStringLiteral("正常"), QStringLiteral("normal")},
                                  {QStringLiteral("已作废"), QStringLiteral("disabled")}},
                                 true, 36, this);
    connect(m_filter, &DropdownField::changed, this, &InviteSettingsPage::chooseStatus);
    m_search = SettingsFormParts::searchField(QStringLiteral("邀请人/邀请码"), this);
    column->addLayout(
        SettingsFormParts::filterRow(QStringLiteral("筛选状态:"), m_filter, QStringLiteral("搜索:"), m_search, this));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(20);
    header->addWidget(fixedCell(new SettingsText(QStringLiteral("邀请人"), 13, SettingsText::Tone::faint, false, this),
                                300, Qt::AlignLeft));
    header->addStretch();
    header->addWidget(fixedCell(new SettingsText(QStringLiteral("邀请码"), 13, SettingsText::Tone::faint, false, this),
                                160, Qt::AlignRight));
    header->addWidget(fixedCell(
        new SettingsText(QStringLiteral("到期时间"), 13, SettingsText::Tone::faint, false, this), 160, Qt::AlignRight));
    header->addWidget(
        fixedCell(new SettingsText(QStringLiteral("受邀人数"), 13, SettingsText::Tone::faint, false, this), 100,
                  Qt::AlignHCenter));
    header->addWidget(fixedCell(new SettingsText(QStringLiteral("操作"), 13, SettingsText::Tone::faint, false, this),
                                40, Qt::AlignRight));
    column->addLayout(header);

    m_rows = new SettingsRowList(kNearEnd, this);
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 48, 0, 48);
    emptyColumn->setSpacing(8);
    emptyColumn->addWidget(new IconGlyph(
                               QStringLiteral("link_off"), 48, [] { return ThemeHelper::secondaryTextColor(); }, empty),
                           0, Qt::AlignHCenter);
    emptyColumn->addWidget(
        new SettingsText(QStringLiteral("暂无邀请链接"), 14, SettingsText::Tone::faint, false, empty), 0,
        Qt::AlignHCenter);
    m_emptyHint = new SettingsText(QStringLiteral("试试清除筛选条件"), 12, SettingsText::Tone::faint, false, empty);
    emptyColumn->addWidget(m_emptyHint, 0, Qt::AlignHCenter);
    m_rows->setEmptyView(empty);
    m_rows->setFailureRetry([this] { resetAndReload(); });
    connect(m_rows, &SettingsRowList::nearEnd, this, &InviteSettingsPage::loadInvites);
    column->addWidget(m_rows, 1);

    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDelayMs);
    // A cleared search always reloads, also when the search before found nothing.
    connect(&m_debounce, &QTimer::timeout, this, &InviteSettingsPage::resetAndReload);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_debounce.start(); });

    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &InviteSettingsPage::tick);
    m_countdown.start();

    loadInvites();
}

QString InviteSettingsPage::formatExpireTime(const QDateTime &expireTime, const QDateTime &now) {
    const qint64 left = now.msecsTo(expireTime);
    return left < 0 ? QStringLiteral("已过期") : DateFormatter::formatDuration(left);
}

void InviteSettingsPage::setClock(std::function<QDateTime()> now) {
    m_clock = std::move(now);
    tick();
}

void InviteSettingsPage::tick() {
    // Only the time-left labels change; no request goes out.
    m_now = m_clock();
    const auto &records = m_list.records();
    for (qsizetype i = 0; i < m_expireLabels.size() && i < records.size(); ++i)
        m_expireLabels.at(i)->setText(formatExpireTime(records.at(i).expireTime, m_now));
}

void InviteSettingsPage::chooseStatus(const QString &value) {
    m_status = value;
    m_filter->setValue(value);
    resetAndReload();
}

void InviteSettingsPage::loadInvites() {
    if (const auto request = m_list.next())
        fetch(*request);
}

void InviteSettingsPage::resetAndReload() {
    m_debounce.stop();
    m_list.clear();
    m_rows->clearRows();
    m_expireLabels.clear();
    fetch(m_list.first());
}

void InviteSettingsPage::fetch(List::Request request) {
    syncListState();
    m_tasks.start(runFetch(this, &m_api, m_channelId, m_search->text().trimmed(), m_status, request));
}

QCoro::Task<void> InviteSettingsPage::runFetch(InviteSettingsPage *self, ApiService *api, QString channelId,
                                               QString keyword, QString status, List::Request request) {
    ChannelInviteApi client(*api);
    std::optional<PaginationResult<ChannelInvite>> page;
    try {
        auto loading = client.getInviteList(channelId, request.page, keyword, status);
        page = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("获取邀请链接列表出错: ") + QString::fromUtf8(error.what());
    }
    const auto from = self->m_list.apply(request, page);
    if (!from)
        co_return;
    self->appendRows(*from);
    self->syncListState();
}

void InviteSettingsPage::syncListState() {
    // A failed first page says so and offers "重试" instead of claiming there are no links.
    const bool failed = m_list.firstPageFailed();
    const bool empty = m_list.records().isEmpty() && !m_list.isLoading() && !failed;
    m_rows->setSpinnerVisible(m_list.hasMore() && !empty && !failed);
    m_rows->setEmptyVisible(empty);
    m_rows->setFailedVisible(failed);
    m_emptyHint->setVisible(m_status != kAll || !m_search->text().isEmpty());
}

void InviteSettingsPage::appendRows(qsizetype from) {
    m_now = m_clock();
    const auto &records = m_list.records();
    for (qsizetype i = from; i < records.size(); ++i)
        m_rows->appendRow(buildRow(records.at(i), int(i)));
}

QWidget *InviteSettingsPage::buildRow(const ChannelInvite &invite, int index) {
    auto *row = new HoverRow;
    row->setObjectName(QStringLiteral("inviteRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(20);

    auto *who = new QWidget(row);
    who->setFixedWidth(300);
    auto *whoLine = new QHBoxLayout(who);
    whoLine->setContentsMargins(0, 0, 0, 0);
    whoLine->setSpacing(10);
    auto *avatar = new UserAvatar(invite.headPortrait.value_or(QString()), 40, m_images, who);
    avatar->setOnline(false);
    whoLine->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new SettingsText(invite.nickname.value_or(QString()), 14, SettingsText::Tone::normal, true, who));
    auto *target = new QHBoxLayout;
    target->setSpacing(4);
    const bool voice = invite.channelSonType == QStringLiteral("voice");
    target->addWidget(new IconGlyph(
        voice ? QStringLiteral("mic") : QStringLiteral("chat_bubble_outline"), 14,
        [] { return ThemeHelper::secondaryTextColor(); }, who));
    auto *channel =
        new SettingsText(invite.channelSonName.value_or(QString()), 12, SettingsText::Tone::faint, false, who);
    channel->setElided();
    target->addWidget(channel, 1);
    names->addLayout(target);
    whoLine->addLayout(names, 1);
    line->addWidget(who);
    line->addStretch();

    auto *code = new QVBoxLayout;
    code->setSpacing(2);
    code->addWidget(
        fixedCell(new SettingsText(invite.code, 14, SettingsText::Tone::normal, false, row), 160, Qt::AlignRight));
    if (invite.disabled)
        code->addWidget(fixedCell(new SettingsText(QStringLiteral("已作废"), 12, SettingsText::Tone::faint, false, row),
                                  160, Qt::AlignRight));
    line->addLayout(code);

    auto *expire = fixedCell(
        new SettingsText(formatExpireTime(invite.expireTime, m_now), 14, SettingsText::Tone::normal, false, row), 160,
        Qt::AlignRight);
    expire->setObjectName(QStringLiteral("expireTime"));
    m_expireLabels.append(expire);
    line->addWidget(expire);
    line->addWidget(
        fixedCell(new SettingsText(QString::number(invite.acceptNum), 14, SettingsText::Tone::normal, false, row), 100,
                  Qt::AlignHCenter));

    QPointer self(this);
    auto *more = new MoreActionsButton(
        [self, row, index] {
            if (self)
                openSettingsMenu(row, self->menuItems(index), 180);
        },
        row);
    auto *moreCell = new QHBoxLayout;
    moreCell->setContentsMargins(8, 0, 0, 0);
    moreCell->addWidget(more);
    line->addLayout(moreCell);
    return row;
}

QList<SettingsMenuItem> InviteSettingsPage::menuItems(int row) {
    const bool revoked = row >= 0 && row < m_list.records().size() && m_list.records().at(row).disabled;
    QPointer self(this);
    return inviteMenuItems(
        m_channels.permission(), revoked,
        [self, row] {
            if (self)
                self->showInviteRecords(row);
        },
        [self, row] {
            if (self)
                self->disableInviteCode(row);
        });
}

ConfirmDialog *InviteSettingsPage::disableInviteCode(int row) {
    if (row < 0 || row >= m_list.records().size())
        return nullptr;
    QPointer self(this);
    ApiService *api = &m_api;
    const QString channelId = m_channelId;
    const QString inviteId = m_list.records().at(row).id;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("block");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self, api, channelId, inviteId] { return runDisable(self, api, channelId, inviteId); };
    return showConfirmDialog(this, QStringLiteral("作废邀请码"),
                             QStringLiteral("确定要作废此邀请码吗？作废后该邀请码将无法继续使用。"), options);
}

QCoro::Task<void> InviteSettingsPage::runDisable(QPointer<InviteSettingsPage> self, ApiService *api, QString channelId,
                                                 QString inviteId) {
    ChannelInviteApi client(*api);
    try {
        auto revoking = client.disableInviteCode(channelId, inviteId);
        co_await revoking;
    } catch (...) {
        co_return; // the REST client has shown the error; the confirmation closes and the list stays
    }
    if (self)
        self->resetAndReload();
}

InviteRecordsDialog *InviteSettingsPage::showInviteRecords(int row) {
    if (row < 0 || row >= m_list.records().size())
        return nullptr;
    auto *dialog = new InviteRecordsDialog(this, m_api, m_images, m_channelId, m_list.records().at(row).id);
    dialog->open();
    return dialog;
}

} // namespace kivo

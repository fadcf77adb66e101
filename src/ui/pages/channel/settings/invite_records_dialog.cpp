#include "pages/channel/settings/invite_records_dialog.h"

#include "api/channel/channel_invite_record_api.h"
#include "controls/close_button.h"
#include "pages/channel/settings/hover_row.h"
#include "pages/channel/settings/settings_row_list.h"
#include "pages/channel/settings/settings_text.h"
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

constexpr int kPresenceWidth = 110;
constexpr int kTimeWidth = 90;

QColor faint() { return ThemeHelper::secondaryTextColor(); }

using Tone = SettingsText::Tone;

// The three right-hand columns of the header and the rows.
void addColumns(QHBoxLayout *line, QLabel *presence, QLabel *active, QLabel *joined) {
    presence->setFixedWidth(kPresenceWidth);
    active->setFixedWidth(kTimeWidth);
    joined->setFixedWidth(kTimeWidth);
    for (QLabel *l : {presence, active, joined}) {
        l->setAlignment(Qt::AlignCenter);
        line->addWidget(l);
    }
}

} // namespace

InviteRecordsDialog::InviteRecordsDialog(QWidget *context, ApiService &api, ImageLoader *images, QString channelId,
                                         QString channelInviteId)
    : OverlayDialog(context), m_api(api), m_images(images), m_channelId(std::move(channelId)),
      m_channelInviteId(std::move(channelInviteId)) {
    setObjectName(QStringLiteral("inviteRecordsDialog"));
    setBarrierDismissible(true);
    setPanelColor(PanelColor::background);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("受邀人记录"), panel());
    title->setFont(pixelFont(title->font(), 18, true));
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(new CloseButton(
        CloseButton::dialog(), [this] { close(); }, panel()));
    column->addLayout(titleRow);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    header->addWidget(new SettingsText(QStringLiteral("受邀人"), 13, Tone::faint, false, panel()), 1);
    addColumns(header, new SettingsText(QStringLiteral("是否存在服务器"), 13, Tone::faint, false, panel()),
               new SettingsText(QStringLiteral("最后活跃"), 13, Tone::faint, false, panel()),
               new SettingsText(QStringLiteral("加入时间"), 13, Tone::faint, false, panel()));
    column->addLayout(header);

    m_rows = new SettingsRowList(kNearEnd, panel());
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 60, 0, 60);
    emptyColumn->setSpacing(8);
    emptyColumn->addWidget(new IconGlyph(QStringLiteral("person_outline"), 48, faint, empty), 0, Qt::AlignHCenter);
    emptyColumn->addWidget(new SettingsText(QStringLiteral("暂无受邀记录"), 14, Tone::faint, false, empty), 0,
                           Qt::AlignHCenter);
    m_rows->setEmptyView(empty);
    m_rows->setFailureRetry([this] {
        m_list.clear();
        m_rows->clearRows();
        loadRecords();
    });
    connect(m_rows, &SettingsRowList::nearEnd, this, &InviteRecordsDialog::loadRecords);
    column->addWidget(m_rows, 1);

    loadRecords();
}

QRect InviteRecordsDialog::panelGeometry(const QSize &) const { return OverlayDialog::panelGeometry(kSize); }

QString InviteRecordsDialog::presenceText(const ChannelInviteRecord &record) {
    return record.isInChannel ? QStringLiteral("存在") : QStringLiteral("已退出");
}

QString InviteRecordsDialog::activeText(const ChannelInviteRecord &record) {
    return record.activeTime.isValid() ? DateFormatter::getMessageListTime(record.activeTime)
                                       : QStringLiteral("从未活跃");
}

void InviteRecordsDialog::loadRecords() {
    const auto request = m_list.next();
    if (!request)
        return;
    syncListState();
    m_tasks.start(runFetch(this, &m_api, m_channelId, m_channelInviteId, *request));
}

QCoro::Task<void> InviteRecordsDialog::runFetch(InviteRecordsDialog *self, ApiService *api, QString channelId,
                                                QString channelInviteId, List::Request request) {
    ChannelInviteRecordApi client(*api);
    std::optional<PaginationResult<ChannelInviteRecord>> page;
    try {
        auto loading = client.getInviteRecordList(channelId, channelInviteId, {request.page, kPageSize});
        page = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("获取受邀记录列表出错: ") + QString::fromUtf8(error.what());
    }
    if (self->isClosing())
        co_return;
    const auto from = self->m_list.apply(request, page);
    if (!from)
        co_return;
    for (qsizetype i = *from; i < self->m_list.records().size(); ++i)
        self->m_rows->appendRow(self->buildRow(self->m_list.records().at(i)));
    self->syncListState();
}

void InviteRecordsDialog::syncListState() {
    // Only the server can say nobody came; a failed first page says so and offers "重试".
    const bool failed = m_list.firstPageFailed();
    m_rows->setSpinnerVisible(m_list.hasMore() && !failed);
    m_rows->setEmptyVisible(m_list.records().isEmpty() && !m_list.isLoading() && !m_list.hasMore());
    m_rows->setFailedVisible(failed);
}

QWidget *InviteRecordsDialog::buildRow(const ChannelInviteRecord &record) {
    auto *row = new HoverRow;
    row->setObjectName(QStringLiteral("inviteeRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    auto *avatar = new UserAvatar(record.headPortrait, 40, m_images, row);
    avatar->setOnline(record.isOnline);
    line->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new SettingsText(record.nickname.value_or(QString()), 14, Tone::normal, true, row));
    names->addWidget(new SettingsText(record.nicknameCode.value_or(QString()), 12, Tone::faint, false, row));
    if (!record.isInChannel)
        names->addWidget(new SettingsText(QStringLiteral("已退出服务器"), 12, Tone::faint, false, row));
    line->addLayout(names, 1);
    auto *presence =
        new SettingsText(presenceText(record), 13, record.isInChannel ? Tone::online : Tone::error, false, row);
    presence->setObjectName(QStringLiteral("presence"));
    addColumns(line, presence, new SettingsText(activeText(record), 13, Tone::normal, false, row),
               new SettingsText(DateFormatter::getTimelineDate(record.joinTime), 13, Tone::normal, false, row));
    return row;
}

} // namespace kivo

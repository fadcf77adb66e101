#include "pages/account/invite_code_page_content.h"

#include "api/user/user_api.h"
#include "api/user/user_rebate_api.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "pages/account/account_page_kit.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "toasts/toaster.h"
#include "utils/date_formatter.h"
#include "views/common_table.h"
#include "views/load_error_line.h"
#include "views/rounded_box.h"
#include "views/user_avatar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace kivo {

namespace {

const QString kLoadingText = QStringLiteral("加载中...");
const QString kEmptyText = QStringLiteral("暂无数据");
constexpr int kTableHeight = 310;

// Amounts and shares come from the server: what no longer is a number a person could read shows "--".
// Past 2^53 cents a double stops holding every cent, so the figures shown would be made up.
constexpr double kInviteLargestMoney = 9007199254740992.0 / 100;

QString money(double amount) {
    if (!std::isfinite(amount) || std::abs(amount) > kInviteLargestMoney)
        return QStringLiteral("--");
    return QStringLiteral("¥") + QString::number(amount, 'f', 2);
}

QString ratioPercent(double ratio) {
    const double whole = std::round(ratio * 100);
    if (!std::isfinite(whole) || whole < double(std::numeric_limits<int>::min()) ||
        whole > double(std::numeric_limits<int>::max()))
        return QStringLiteral("--");
    return QString::number(qint64(whole)) + QStringLiteral("%");
}

QLabel *bigValue(QWidget *parent) {
    auto *label = new QLabel(QStringLiteral("--"), parent);
    label->setFont(pixelFont(label->font(), 24, true));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

InviteCodePageContent::InviteCodePageContent(ApiService &api, ImageLoader &images, Toaster &toasts, QString siteUrl,
                                             QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_toasts(toasts), m_siteUrl(std::move(siteUrl)) {
    setObjectName(QStringLiteral("InviteCodePageContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);
    column->addWidget(account_kit::pageTitle(QStringLiteral("邀请码"), this));

    // The box of the rebate total and the code.
    auto *box = new RoundedBox([] { return ThemeHelper::cardColor(); }, tokens::radius().large, this);
    auto *halves = new QHBoxLayout(box);
    halves->setContentsMargins(24, 20, 24, 20);
    halves->setSpacing(24);
    auto *left = new QVBoxLayout;
    left->addWidget(account_kit::secondaryLabel(QStringLiteral("返利金额（元）"), 14, box));
    m_rebate = bigValue(box);
    m_rebate->setObjectName(QStringLiteral("rebateTotal"));
    left->addWidget(m_rebate);
    halves->addLayout(left, 1);
    halves->addWidget(account_kit::dividerLine(box, true));
    auto *right = new QVBoxLayout;
    right->addWidget(account_kit::secondaryLabel(QStringLiteral("邀请码"), 14, box));
    auto *codeRow = new QHBoxLayout;
    m_code = bigValue(box);
    m_code->setTextFormat(Qt::PlainText);
    m_code->setObjectName(QStringLiteral("inviteCode"));
    codeRow->addWidget(m_code, 1);
    AppButtonOptions copy;
    copy.text = QStringLiteral("复制邀请链接");
    copy.height = 36;
    copy.padding = {16, 0, 16, 0};
    copy.onPressed = [this] { copyLink(); };
    // There is no link to copy before the code has arrived.
    copy.disabled = true;
    m_copy = new AppButton(copy, box);
    m_copy->setObjectName(QStringLiteral("copyInviteLinkButton"));
    codeRow->addWidget(m_copy);
    right->addLayout(codeRow);
    halves->addLayout(right, 1);
    column->addWidget(box);
    // A code and total that did not load say so under the box, with 重试; the box keeps "--".
    m_infoFailure = new LoadErrorLine(
        QStringLiteral("邀请码加载失败"), [this] { m_tasks.start(loadInviteInfo(this, &m_api)); }, this);
    m_infoFailure->setObjectName(QStringLiteral("inviteInfoFailure"));
    m_infoFailure->hide();
    column->addWidget(m_infoFailure);

    auto *tabRow = new QHBoxLayout;
    m_tabTitle = new QLabel(box);
    m_tabTitle->setFont(pixelFont(m_tabTitle->font(), 16, true));
    tabRow->addWidget(m_tabTitle, 1);
    m_rebateTab = new TextButton(QStringLiteral("返利记录"), TextButton::Tone::primary, this);
    m_sonTab = new TextButton(QStringLiteral("下级用户"), TextButton::Tone::secondary, this);
    connect(m_rebateTab, &TextButton::clicked, this, [this] { selectTab(0); });
    connect(m_sonTab, &TextButton::clicked, this, [this] { selectTab(1); });
    tabRow->addWidget(m_rebateTab);
    tabRow->addWidget(account_kit::dividerLine(this, true));
    tabRow->addWidget(m_sonTab);
    column->addLayout(tabRow);

    m_rebates.table = new CommonTable(this);
    m_rebates.table->setObjectName(QStringLiteral("rebateTable"));
    m_rebates.table->setHeaderCells({CommonTable::textCell(QStringLiteral("用户昵称"), 3, true),
                                     CommonTable::textCell(QStringLiteral("返利金额"), 1, true),
                                     CommonTable::textCell(QStringLiteral("返利比例"), 1, true),
                                     CommonTable::textCell(QStringLiteral("业务类型"), 1, true),
                                     CommonTable::textCell(QStringLiteral("返利时间"), 2, true)});
    m_sons.table = new CommonTable(this);
    m_sons.table->setObjectName(QStringLiteral("sonUserTable"));
    m_sons.table->setHeaderCells({CommonTable::textCell(QStringLiteral("用户昵称"), 3, true),
                                  CommonTable::textCell(QStringLiteral("累计返利"), 2, true),
                                  CommonTable::textCell(QStringLiteral("注册时间"), 2, true)});
    auto *tables = new QWidget(this);
    m_tables = new QStackedLayout(tables);
    for (PagedTable *table : {&m_rebates, &m_sons}) {
        table->table->setBodyHeight(kTableHeight);
        table->table->setEmptyText(kEmptyText);
        m_tables->addWidget(table->table);
    }
    connect(m_rebates.table, &CommonTable::reachBottom, this, [this] { onEndReached(m_rebates, true); });
    connect(m_sons.table, &CommonTable::reachBottom, this, [this] { onEndReached(m_sons, false); });
    m_rebates.table->setRetry([this] {
        if (!m_rebates.loading)
            m_tasks.start(loadRebates(this, &m_api, false));
    });
    m_sons.table->setRetry([this] {
        if (!m_sons.loading)
            m_tasks.start(loadSonUsers(this, &m_api, false));
    });
    column->addWidget(tables);
    column->addStretch();
    selectTab(0);

    m_tasks.start(loadInviteInfo(this, &m_api));
    m_tasks.start(loadRebates(this, &m_api, false));
    m_tasks.start(loadSonUsers(this, &m_api, false));
}

void InviteCodePageContent::selectTab(int tab) {
    m_tab = tab == 1 ? 1 : 0;
    m_tabTitle->setText(m_tab == 0 ? QStringLiteral("返利记录") : QStringLiteral("下级用户"));
    m_rebateTab->setTone(m_tab == 0 ? TextButton::Tone::primary : TextButton::Tone::secondary);
    m_sonTab->setTone(m_tab == 1 ? TextButton::Tone::primary : TextButton::Tone::secondary);
    m_tables->setCurrentIndex(m_tab);
}

QString InviteCodePageContent::inviteLink() const {
    return m_siteUrl + QStringLiteral("/login?code=") + m_code->text();
}

void InviteCodePageContent::copyLink() {
    if (!m_codeLoaded)
        return;
    QGuiApplication::clipboard()->setText(inviteLink());
    m_toasts.showSuccess(QStringLiteral("邀请链接已复制到剪贴板"));
}

QCoro::Task<void> InviteCodePageContent::loadInviteInfo(InviteCodePageContent *self, ApiService *api) {
    UserApi users(*api);
    self->m_infoFailure->hide();
    QJsonObject info;
    try {
        auto loading = users.getInviteInfo();
        info = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &) {
        // The REST client has toasted why; a failure is no code and no total of 0.
        self->m_code->setText(QStringLiteral("--"));
        self->m_rebate->setText(QStringLiteral("--"));
        self->m_infoFailure->show();
        co_return;
    }
    const QString code = info.value(QStringLiteral("inviteCode")).toString();
    self->m_code->setText(code);
    self->m_rebate->setText(info.value(QStringLiteral("rebate")).toString(QStringLiteral("0.00")));
    self->m_codeLoaded = !code.isEmpty();
    self->m_copy->setButtonDisabled(!self->m_codeLoaded);
}

void InviteCodePageContent::setTableLoading(PagedTable &table, bool loading) {
    table.loading = loading;
    table.table->setEmptyText(loading ? kLoadingText : kEmptyText);
    table.table->setLoadingMore(loading && table.rows > 0);
    table.table->setHasMore(table.hasMore);
}

void InviteCodePageContent::onEndReached(PagedTable &table, bool rebates) {
    if (table.loading || !table.hasMore)
        return;
    // Raised before the request, so a failed page is not asked for again.
    ++table.page;
    if (rebates)
        m_tasks.start(loadRebates(this, &m_api, true));
    else
        m_tasks.start(loadSonUsers(this, &m_api, true));
}

QCoro::Task<void> InviteCodePageContent::loadRebates(InviteCodePageContent *self, ApiService *api, bool append) {
    self->setTableLoading(self->m_rebates, true);
    const PaginationParams params{self->m_rebates.page, kPageSize};
    std::optional<PaginationResult<UserRebateRecord>> page;
    try {
        UserRebateApi rebates(*api);
        auto loading = rebates.getRebatePage(params);
        page = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &) {
        // The rows stay; the REST client has shown its toast for a failed request.
    }
    if (page)
        self->showRebates(*page, append);
    self->m_rebates.table->setLoadFailed(!page && !append);
    self->setTableLoading(self->m_rebates, false);
}

QCoro::Task<void> InviteCodePageContent::loadSonUsers(InviteCodePageContent *self, ApiService *api, bool append) {
    self->setTableLoading(self->m_sons, true);
    const PaginationParams params{self->m_sons.page, kPageSize};
    std::optional<PaginationResult<UserSonUser>> page;
    try {
        UserApi users(*api);
        auto loading = users.getSonUsers(params);
        page = co_await self->m_tasks.guard(std::move(loading));
    } catch (const std::exception &) {
        // As for the rebates.
    }
    if (page)
        self->showSonUsers(*page, append);
    self->m_sons.table->setLoadFailed(!page && !append);
    self->setTableLoading(self->m_sons, false);
}

QWidget *InviteCodePageContent::userCell(const QString &headPortrait, const QString &nickname, const QString &code) {
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *avatar = new UserAvatar(headPortrait, 32, &m_images, cell);
    avatar->setType(QStringLiteral("person"));
    row->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = new QLabel(nickname, cell);
    name->setTextFormat(Qt::PlainText);
    name->setFont(pixelFont(name->font(), 14, true));
    texts->addWidget(name);
    texts->addWidget(account_kit::secondaryLabel(code, 12, cell));
    row->addLayout(texts, 1);
    return cell;
}

void InviteCodePageContent::showRebates(const PaginationResult<UserRebateRecord> &page, bool append) {
    QList<QList<TableCell>> rows;
    for (const UserRebateRecord &record : page.list) {
        rows.append({{userCell(record.headPortrait, record.nickname, record.nicknameCode), 3},
                     CommonTable::textCell(money(record.rebateAmount), 1),
                     CommonTable::textCell(ratioPercent(record.inviteRatio), 1),
                     CommonTable::textCell(UserRebateRecord::useTypeLabel(record.useType), 1),
                     CommonTable::textCell(DateFormatter::formatYMD_HMSOrText(record.createTime), 2)});
    }
    if (append) {
        m_rebates.table->appendRows(rows);
        m_rebates.rows += int(rows.size());
    } else {
        m_rebates.table->setRows(rows);
        m_rebates.rows = int(rows.size());
    }
    m_rebates.hasMore = page.isNested;
}

void InviteCodePageContent::showSonUsers(const PaginationResult<UserSonUser> &page, bool append) {
    QList<QList<TableCell>> rows;
    for (const UserSonUser &user : page.list) {
        rows.append({{userCell(user.headPortrait, user.nickname, user.nicknameCode), 3},
                     CommonTable::textCell(money(user.totalRebate), 2),
                     CommonTable::textCell(DateFormatter::formatYMD_HMSOrText(user.createTime), 2)});
    }
    if (append) {
        m_sons.table->appendRows(rows);
        m_sons.rows += int(rows.size());
    } else {
        m_sons.table->setRows(rows);
        m_sons.rows = int(rows.size());
    }
    m_sons.hasMore = page.isNested;
}

} // namespace kivo

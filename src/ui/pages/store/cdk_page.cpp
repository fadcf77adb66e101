#include "pages/store/cdk_page.h"

#include "api/wallet/sys_cdk_api.h"
#include "controls/app_button.h"
#include "controls/close_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "navigation/navigator.h"
#include "pages/store/store_dialog.h"
#include "style/pixel_font.h"
#include "utils/date_formatter.h"
#include "views/common_table.h"
#include "views/elided_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kivo {

namespace {

// Enter in the code field redeems, as the button does, and goes no further (the dialog keeps it).
class CodeField : public QLineEdit {
public:
    CodeField(std::function<void()> onEnter, QWidget *parent) : QLineEdit(parent), m_onEnter(std::move(onEnter)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            m_onEnter();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

CDKPage::CDKPage(StoreServices services, QWidget *parent) : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CDKPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("CDK兑换"), this);
    title->setFont(pixelFont(title->font(), 20, true));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_close = new CloseButton(
        CloseButton::large(), [this] { OverlayDialog::closeEnclosing(this); }, this);
    m_close->setObjectName(QStringLiteral("cdkCloseButton"));
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    column->addWidget(new QLabel(QStringLiteral("兑换礼物？请在下方输入兑换码："), this));
    auto *entry = new QHBoxLayout;
    entry->setSpacing(12);
    m_field = new CodeField([this] { handleExchange(); }, this);
    m_field->setObjectName(QStringLiteral("cdkCodeField"));
    m_field->setPlaceholderText(QStringLiteral("请输入您的兑换码"));
    m_field->setFixedHeight(44);
    entry->addWidget(m_field, 1);
    AppButtonOptions exchange;
    exchange.width = 80;
    exchange.height = 44;
    exchange.text = QStringLiteral("兑换");
    exchange.loadingText = QString();
    exchange.onPressed = [this] { handleExchange(); };
    m_exchange = new AppButton(exchange, this);
    m_exchange->setObjectName(QStringLiteral("cdkExchangeButton"));
    entry->addWidget(m_exchange);
    column->addLayout(entry);

    auto *recordsTitle = new QLabel(QStringLiteral("兑换记录"), this);
    recordsTitle->setFont(pixelFont(recordsTitle->font(), 16, true));
    column->addWidget(recordsTitle);
    m_table = new CommonTable(this);
    m_table->setBodyHeight(310);
    m_table->setHeaderCells({CommonTable::textCell(QStringLiteral("兑换码"), 3, true),
                             CommonTable::textCell(QStringLiteral("兑换物品"), 1, true),
                             CommonTable::textCell(QStringLiteral("物品详情"), 1, true),
                             CommonTable::textCell(QStringLiteral("兑换时间"), 2, true)});
    connect(m_table, &CommonTable::reachBottom, this, &CDKPage::onTableReachBottom);
    m_table->setRetry([this] { fetch(m_list.first()); });
    column->addWidget(m_table);

    fetch(m_list.first());
}

QString CDKPage::itemLabel(const QString &item) {
    return item == QLatin1String("cloud_server") ? QStringLiteral("云服务器") : item;
}

QString CDKPage::timeText(const std::optional<QString> &updateTime) {
    if (!updateTime)
        return QStringLiteral("--");
    // The formatter throws on text that is no date-time; such a text is shown as it came.
    if (!QDateTime::fromString(*updateTime, Qt::ISODateWithMs).isValid())
        return *updateTime;
    try {
        return DateFormatter::formatYMD_HMS(*updateTime);
    } catch (const std::exception &) {
        return *updateTime;
    }
}

QStringList CDKPage::cellTexts(const SysCdkRecord &record) {
    return {record.code, itemLabel(record.item),
            record.packageTitle + QStringLiteral(" - ") + QString::number(record.itemNum) + record.packageUnit,
            timeText(record.updateTime)};
}

void CDKPage::onTableReachBottom() {
    if (const auto request = m_list.next())
        fetch(*request);
}

void CDKPage::fetch(List::Request request) {
    renderTable(-1);
    m_tasks.start(runFetch(this, &m_services.api, request));
}

QCoro::Task<void> CDKPage::runFetch(CDKPage *self, ApiService *api, List::Request request) {
    SysCdkApi client(*api);
    PaginationResult<SysCdkRecord> page;
    bool ok = true;
    try {
        const PaginationParams params{request.page, kPageSize};
        page = co_await self->m_tasks.guard(client.getCdkPage(params));
    } catch (...) {
        ok = false; // the REST client has shown the error
    }
    const int before = int(self->m_list.records().size());
    const bool applied = ok ? self->m_list.succeeded(request, page) : self->m_list.failed(request);
    if (applied)
        self->renderTable(ok ? (request.append ? before : 0) : -1);
}

// appendedFrom: the first record to add as rows; 0 rebuilds all rows; -1 keeps the rows.
void CDKPage::renderTable(int appendedFrom) {
    const bool loading = m_list.isLoading();
    m_table->setEmptyText(loading ? QStringLiteral("加载中...") : QStringLiteral("暂无数据"));
    m_table->setLoadFailed(m_list.firstPageFailed());
    m_table->setLoadingMore(loading && !m_list.records().isEmpty());
    m_table->setHasMore(m_list.hasMore());
    if (appendedFrom < 0)
        return;
    QList<QList<TableCell>> rows;
    const QList<SysCdkRecord> &records = m_list.records();
    for (qsizetype i = appendedFrom; i < records.size(); ++i) {
        const QStringList texts = cellTexts(records.at(i));
        auto *code = new QLabel(texts.at(0));
        code->setTextFormat(Qt::PlainText);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows.append({{code, 3},
                     CommonTable::textCell(texts.at(1), 1),
                     {new ElidedLabel(texts.at(2)), 1},
                     CommonTable::textCell(texts.at(3), 2)});
    }
    if (appendedFrom == 0)
        m_table->setRows(rows);
    else if (!rows.isEmpty())
        m_table->appendRows(rows);
}

void CDKPage::setExchanging(bool exchanging) {
    m_isExchanging = exchanging;
    m_exchange->setLoading(exchanging);
}

void CDKPage::handleExchange() {
    const QString code = m_field->text().trimmed();
    if (code.isEmpty() || m_isExchanging)
        return;
    setExchanging(true);
    m_tasks.start(runExchange(this, &m_services.api, code));
}

QCoro::Task<void> CDKPage::runExchange(CDKPage *self, ApiService *api, QString code) {
    bool ok = true;
    try {
        co_await self->m_tasks.guard(SysCdkApi(*api).useCdk(code));
    } catch (...) {
        ok = false; // the REST client's toast has told the user
    }
    self->setExchanging(false);
    if (!ok)
        co_return;
    ConfirmDialogOptions options;
    // "确定" only leads on to the new server.
    options.enterConfirms = true;
    const std::function<void()> refresh = self->m_services.refreshServerList;
    QPointer<CDKPage> page = self;
    Navigator *navigator = &self->m_services.navigator;
    options.onConfirm = [refresh, page, navigator]() -> QCoro::Task<void> {
        if (refresh)
            refresh();
        navigator->go(QStringLiteral("/cloud-server"));
        // The confirmation closes itself after this action; the redeem-code dialog goes with it.
        if (page)
            OverlayDialog::closeEnclosing(page);
        co_return;
    };
    showConfirmDialog(self, QStringLiteral("兑换成功"), QStringLiteral("兑换成功，点击确定前往云服务器页面"),
                      std::move(options));
}

OverlayDialog *showCdkDialog(QWidget *context, const StoreServices &services) {
    return showStoreDialog(context, new CDKPage(services), CDKPage::kMaxDialogWidth);
}

} // namespace kivo

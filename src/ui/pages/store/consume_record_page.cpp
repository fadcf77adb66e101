#include "pages/store/consume_record_page.h"

#include "api/wallet/user_order_api.h"
#include "controls/close_button.h"
#include "controls/selectable_label.h"
#include "controls/tap_area.h"
#include "dialogs/overlay_dialog.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "utils/string_formatter.h"
#include "views/common_table.h"
#include "views/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A filter pill: filled with the primary colour and bold when selected, outlined otherwise.
class StatusButton : public TapArea {
public:
    StatusButton(const QString &label, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_label(label) {
        setObjectName(QStringLiteral("statusButton_") + label);
        setFixedHeight(30);
        setFixedWidth(QFontMetrics(pixelFont(font(), 13, true)).horizontalAdvance(label) + 32);
        setAccessibleName(label);
    }
    void setSelected(bool selected) {
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(m_selected ? Qt::NoPen : QPen(isHovered() ? primary : ThemeHelper::dividerColor(), 1));
        p.setBrush(m_selected ? primary : (isHovered() ? ThemeHelper::hoverColor() : Qt::transparent));
        p.drawRoundedRect(box, height() / 2.0, height() / 2.0);
        p.setFont(pixelFont(font(), 13, m_selected));
        p.setPen(m_selected ? ThemeHelper::onAccentColor() : ThemeHelper::textColor());
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_selected = false;
};

} // namespace

ConsumeRecordPage::ConsumeRecordPage(ApiService &api, QWidget *parent) : QWidget(parent), m_api(api) {
    setObjectName(QStringLiteral("ConsumeRecordPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("消费记录"), this);
    title->setFont(pixelFont(title->font(), 20, true));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_close = new CloseButton(
        CloseButton::large(), [this] { OverlayDialog::closeEnclosing(this); }, this);
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("订单状态："), this));
    for (OrderStatusFilter filter : order_status::values()) {
        auto *button = new StatusButton(
            order_status::label(filter), [this, filter] { onStatusChanged(filter); }, this);
        m_buttons.insert(int(filter), button);
        filters->addWidget(button);
    }
    filters->addStretch();
    column->addLayout(filters);

    m_table = new CommonTable(this);
    m_table->setBodyHeight(450);
    m_table->setHeaderCells({CommonTable::textCell(QStringLiteral("订单号"), 2, true),
                             CommonTable::textCell(QStringLiteral("主题"), 2, true),
                             CommonTable::textCell(QStringLiteral("金额"), 1, true),
                             CommonTable::textCell(QStringLiteral("支付方式"), 1, true),
                             CommonTable::textCell(QStringLiteral("状态"), 1, true),
                             CommonTable::textCell(QStringLiteral("时间"), 2, true)});
    connect(m_table, &CommonTable::reachBottom, this, &ConsumeRecordPage::onTableReachBottom);
    m_table->setRetry([this] { fetch(m_list.first()); });
    column->addWidget(m_table);

    fetch(m_list.first());
}

QString ConsumeRecordPage::payTypeLabel(const QString &payType) {
    static const QHash<QString, QString> labels{{QStringLiteral("Alipay"), QStringLiteral("支付宝")},
                                                {QStringLiteral("WeChat"), QStringLiteral("微信")},
                                                {QStringLiteral("balance"), QStringLiteral("余额")},
                                                {QStringLiteral("cdk"), QStringLiteral("兑换码")}};
    return labels.value(payType, payType);
}

QStringList ConsumeRecordPage::cellTexts(const UserOrder &order) {
    return {order.orderNo,
            order.subject,
            StringFormatter::formatAmount(order.amount),
            payTypeLabel(order.payType),
            order_status::label(order_status::fromState(order.state)),
            order.createTimeText()};
}

void ConsumeRecordPage::onStatusChanged(OrderStatusFilter filter) {
    m_status = filter;
    m_list.clear();
    fetch(m_list.first());
}

void ConsumeRecordPage::onTableReachBottom() {
    if (const auto request = m_list.next())
        fetch(*request);
}

void ConsumeRecordPage::fetch(List::Request request) {
    render(request.append ? int(m_list.records().size()) : 0);
    m_tasks.start(runFetch(this, &m_api, request, m_status));
}

QCoro::Task<void> ConsumeRecordPage::runFetch(ConsumeRecordPage *self, ApiService *api, List::Request request,
                                              OrderStatusFilter filter) {
    UserOrderApi client(*api);
    PaginationResult<UserOrder> page;
    bool ok = true;
    try {
        const PaginationParams params{request.page, kPageSize};
        page = co_await self->m_tasks.guard(client.getUserOrderPage(params, order_status::queryValue(filter)));
    } catch (...) {
        ok = false; // the REST client has shown the error
    }
    const int before = int(self->m_list.records().size());
    const bool applied = ok ? self->m_list.succeeded(request, page) : self->m_list.failed(request);
    if (applied)
        self->render(request.append && ok ? before : (ok ? 0 : -1));
}

// appendedFrom: the first record to add as rows; 0 rebuilds all rows; -1 keeps the rows.
void ConsumeRecordPage::render(int appendedFrom) {
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        static_cast<StatusButton *>(it.value())->setSelected(it.key() == int(m_status));
    const bool loading = m_list.isLoading();
    m_table->setEmptyText(loading ? QStringLiteral("加载中...") : QStringLiteral("暂无数据"));
    m_table->setLoadFailed(m_list.firstPageFailed());
    m_table->setLoadingMore(loading);
    m_table->setHasMore(m_list.hasMore());
    if (appendedFrom < 0)
        return;
    QList<QList<TableCell>> rows;
    const QList<UserOrder> &records = m_list.records();
    for (qsizetype i = appendedFrom; i < records.size(); ++i) {
        const QStringList texts = cellTexts(records.at(i));
        auto *orderNo = new SelectableLabel(texts.at(0));
        orderNo->setObjectName(QStringLiteral("orderNo"));
        rows.append({{orderNo, 2},
                     {new ElidedLabel(texts.at(1)), 2},
                     CommonTable::textCell(texts.at(2), 1),
                     CommonTable::textCell(texts.at(3), 1),
                     CommonTable::textCell(texts.at(4), 1),
                     CommonTable::textCell(texts.at(5), 2)});
    }
    if (appendedFrom == 0)
        m_table->setRows(rows);
    else if (!rows.isEmpty())
        m_table->appendRows(rows);
}

} // namespace kivo

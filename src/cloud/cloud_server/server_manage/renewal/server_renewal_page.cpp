#include "cloud_server/server_manage/renewal/server_renewal_page.h"

#include "api/cloud/cloud_server_renew_order_api.h"
#include "cloud_server/checkout/order_checkout.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/server_manage/renewal/renewal_server_card.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "cloud_server/widgets/titled_block.h"
#include "controls/number_input.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/vertical_scroll_area.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kPermanent = QStringLiteral("永久");

PurchasePriceBar::Texts renewalTexts() {
    PurchasePriceBar::Texts texts;
    texts.button = QStringLiteral("续费");
    texts.loading = QStringLiteral("计算价格中...");
    texts.loadingSpinner = true;
    texts.currency = QStringLiteral("¥");
    texts.currencyWithoutPrice = true;
    texts.agreements = {{QStringLiteral("续费即表示同意并阅读 "), {}},
                        {QStringLiteral("《云服续费协议》"), QStringLiteral("cloudserver_renew")}};
    return texts;
}

} // namespace

ServerRenewalPage::ServerRenewalPage(ServerOrderServices services, QString serverId, CouponSection::Clock clock,
                                     QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("ServerRenewalPage"));
    m_checkout = new OrderCheckout(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(QStringLiteral("产品续费"),
                                               QStringLiteral("在此页面可以为您的云服务器进行续费操作"),
                                               QStringLiteral("update"), this));

    auto *scroll = verticalScrollArea(this);
    scroll->setObjectName(QStringLiteral("renewalScroll"));
    auto *body = new QWidget;
    auto *list = new QVBoxLayout(body);
    const int pad = tokens::spacing().l;
    list->setContentsMargins(pad, pad, pad, pad);
    list->setSpacing(0);

    m_card = new RenewalServerCard(body);
    list->addWidget(m_card);
    list->addSpacing(tokens::spacing().xxl);

    ApiService &api = m_services.manage.api;
    m_cycleSection = new PurchaseCycleSection(
        api, [this](const QString &id) { onCycleSelected(id); }, body);
    list->addWidget(m_cycleSection);

    auto *quantity = new QWidget;
    auto *quantityColumn = new QVBoxLayout(quantity);
    quantityColumn->setContentsMargins(0, 0, 0, 0);
    quantityColumn->setSpacing(tokens::spacing().xs);
    NumberInput::Options number;
    number.value = m_buyNum;
    number.min = 1;
    number.step = 1;
    number.unit = cycleUnit();
    m_quantity = new NumberInput(number, quantity);
    m_quantity->setObjectName(QStringLiteral("renewalQuantity"));
    connect(m_quantity, &NumberInput::changed, this, [this](int count) { onBuyNumChanged(count); });
    quantityColumn->addWidget(m_quantity, 0, Qt::AlignLeft);
    m_hint = new QLabel(QStringLiteral("选择购买的周期数量"), quantity);
    m_hint->setObjectName(QStringLiteral("renewalQuantityHint"));
    m_hint->setFont(pixelFont(m_hint->font(), tokens::type().caption, false));
    AppStyle::setTextRole(m_hint, AppStyle::TextRole::secondary);
    quantityColumn->addWidget(m_hint);
    m_quantityBlock = new TitledBlock(QStringLiteral("购买数量"), quantity, body);
    list->addWidget(m_quantityBlock);

    m_couponSection = new CouponSection(
        api, [this](const QString &id) { onCouponSelected(id); }, std::move(clock), body);
    list->addWidget(m_couponSection);
    list->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    m_priceBar = new PurchasePriceBar(
        api, [this] { renew(); }, renewalTexts(), this);
    column->addWidget(m_priceBar);

    CloudServerStore &provider = m_services.manage.servers;
    // The card shows what the list gives and the name.
    provider.watch(this, m_serverId, CloudServerStore::Settings, [this] { showServer(); });
    connect(m_checkout, &OrderCheckout::priceChanged, this, &ServerRenewalPage::render);
    showServer();
    render();
}

const std::optional<QString> &ServerRenewalPage::price() const { return m_checkout->price(); }

bool ServerRenewalPage::isCalculating() const { return m_checkout->isCalculating(); }

int ServerRenewalPage::staleReplies() const { return m_checkout->staleReplies(); }

QString ServerRenewalPage::cycleUnit() const {
    if (!m_cycleId.isEmpty())
        for (const cloud::ServerCycle &cycle : m_cycleSection->cycleList())
            if (cycle.id == m_cycleId)
                return cycle.unit;
    return QStringLiteral("月");
}

cloud::ServerRenewForm ServerRenewalPage::form(const QString &payType) const {
    cloud::ServerRenewForm form;
    form.serverId = m_serverId;
    form.serverCycleId = m_cycleId;
    form.buyNum = m_buyNum;
    if (!m_couponId.isEmpty())
        form.userCouponId = m_couponId;
    form.payType = payType;
    return form;
}

void ServerRenewalPage::onCycleSelected(const QString &cycleId) {
    m_cycleId = cycleId;
    if (cycleUnit() == kPermanent)
        m_buyNum = 1;
    updatePrice();
}

void ServerRenewalPage::onBuyNumChanged(int count) {
    m_buyNum = count;
    updatePrice();
}

void ServerRenewalPage::onCouponSelected(const QString &couponId) {
    m_couponId = couponId;
    updatePrice();
}

void ServerRenewalPage::updatePrice() {
    if (m_cycleId.isEmpty()) {
        render();
        return;
    }
    ApiService *api = &m_services.manage.api;
    const cloud::ServerRenewForm priced = form(QStringLiteral("WeChat"));
    m_checkout->requestPrice([api, priced]() -> QCoro::Task<QString> {
        co_return co_await cloud::CloudServerRenewOrderApi(*api).getRenewOrderPrice(priced);
    });
}

void ServerRenewalPage::renew() {
    if (m_cycleId.isEmpty()) {
        m_services.manage.toasts.showWarning(QStringLiteral("请先选择续费周期"));
        return;
    }
    ApiService *api = &m_services.manage.api;
    Toaster *toasts = &m_services.manage.toasts;
    const cloud::ServerRenewForm chosen = form(QStringLiteral("WeChat"));
    OrderCheckout::Order order;
    order.create = [api, chosen](QString payType) -> QCoro::Task<PaymentQRCode> {
        cloud::ServerRenewForm paid = chosen;
        paid.payType = payType;
        // onOrderFailed says what failed; the request layer stays quiet.
        co_return co_await cloud::CloudServerRenewOrderApi(api->quiet()).createRenewOrder(paid);
    };
    order.onOrderFailed = [toasts](const QString &error) {
        toasts->showError(QStringLiteral("创建订单失败: ") + error);
    };
    order.payFromBalance = [api](QString orderNo, QString code) -> QCoro::Task<void> {
        co_await cloud::CloudServerRenewOrderApi(*api).balancePay(orderNo, code);
    };
    const std::function<QCoro::Task<void>()> refresh = m_services.refreshServerList;
    order.onPaid = [self = QPointer(this), toasts, refresh] {
        toasts->showSuccess(QStringLiteral("续费成功"));
        if (refresh && self)
            self->m_tasks.start(refresh());
    };
    m_tasks.start(m_checkout->pay(this, m_services.payment(), std::move(order)));
}

void ServerRenewalPage::showServer() { m_card->setServer(m_services.manage.servers.getServerById(m_serverId)); }

void ServerRenewalPage::render() {
    m_cycleSection->setSelectedCycleId(m_cycleId);
    const QString unit = cycleUnit();
    m_quantityBlock->setVisible(!m_cycleId.isEmpty() && unit != kPermanent);
    m_quantity->setValue(m_buyNum);
    m_quantity->unitLabel()->setText(unit);
    m_couponSection->setSelectedCouponId(m_couponId);
    m_priceBar->setState(m_checkout->isCalculating(), m_checkout->price(), QString());
    m_priceBar->setPriceFailure(m_checkout->priceFailed(), [this] { m_checkout->retryPrice(); });
}

} // namespace kivo

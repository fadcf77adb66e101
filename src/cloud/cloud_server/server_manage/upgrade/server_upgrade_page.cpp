#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"

#include "api/cloud/nodes_api.h"
#include "api/cloud/servers_api.h"
#include "cloud_server/checkout/order_checkout.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/server_manage/components/resource_lines_card.h"
#include "cloud_server/server_manage/upgrade/upgrade_resource_row.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "cloud_server/widgets/titled_block.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kArrowSize = 28;

PurchasePriceBar::Texts upgradeTexts() {
    PurchasePriceBar::Texts texts;
    texts.button = QStringLiteral("升级");
    texts.loading = QStringLiteral("价格计算中...");
    texts.loadingAfterLabel = true;
    texts.currency = QStringLiteral("￥");
    texts.currencyWithoutPrice = true;
    texts.agreements = {{QStringLiteral("升级即表示同意并阅读 "), {}},
                        {QStringLiteral("《升级计费规则》"), QStringLiteral("cloudserver_upgradation")}};
    return texts;
}

QList<std::pair<QString, QString>> cardLines(const QString &nodeName, const UpgradeResources &resources,
                                             bool upgraded) {
    const auto value = [&](UpgradeResources::Index index) {
        const UpgradeResource &row = resources.at(index);
        return QString::number(upgraded ? row.upgraded : row.current) + QLatin1Char(' ') + row.unit;
    };
    return {{QString(), nodeName},
            {QStringLiteral("CPU核心"), value(UpgradeResources::Cpu)},
            {QStringLiteral("运行内存"), value(UpgradeResources::Memory)},
            {QStringLiteral("储存空间"), value(UpgradeResources::Disk)},
            {QStringLiteral("端口数量"), value(UpgradeResources::Ports)},
            {QStringLiteral("备份数量"), value(UpgradeResources::Backups)},
            {QStringLiteral("数据库数量"), value(UpgradeResources::Databases)}};
}

QLabel *upgradeHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), tokens::type().title, true));
    return label;
}

} // namespace

ServerUpgradePage::ServerUpgradePage(ServerOrderServices services, QString serverId, ServerUpgradeOptions options,
                                     QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("ServerUpgradePage"));
    m_checkout = new OrderCheckout(this);
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(options.priceDelayMs);
    connect(m_debounce, &QTimer::timeout, this, &ServerUpgradePage::fetchPriceActual);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("产品升级"), QStringLiteral("在此页面可以升级服务器硬件配置，包括CPU、内存和存储空间"),
        QStringLiteral("upgrade"), this));
    auto *scroll = verticalScrollArea(this);
    scroll->setObjectName(QStringLiteral("upgradeScroll"));
    auto *body = new QWidget;
    auto *list = new QVBoxLayout(body);
    const int pad = tokens::spacing().l;
    list->setContentsMargins(pad, pad, pad, pad);
    list->setSpacing(tokens::spacing().s);

    ProcessorNodeSelector::Options nodes;
    nodes.isDisabled = true;
    nodes.disabledMessage = QStringLiteral("处理器变更将在后续版本推出，请联系客服进行人工升级。");
    nodes.onRetry = [this] { fetchNodes(); };
    m_nodeSelector = new ProcessorNodeSelector(nodes, body);
    list->addWidget(new TitledBlock(QStringLiteral("处理器:"), m_nodeSelector, body));

    for (int i = 0; i < UpgradeResources::Count; ++i) {
        const auto index = UpgradeResources::Index(i);
        auto *row = new UpgradeResourceRow(m_resources.at(index).key, body);
        connect(row, &UpgradeResourceRow::valueChosen, this, [this, index](int value) { chooseValue(index, value); });
        m_rows.append(row);
        list->addWidget(row);
    }
    list->addSpacing(tokens::spacing().xl);

    list->addWidget(upgradeHeading(QStringLiteral("升级产品清单"), body));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(tokens::spacing().l);
    m_currentCard = new ResourceLinesCard(QStringLiteral("原云器产品"), QStringLiteral("cloud_queue"), false, body);
    m_upgradedCard = new ResourceLinesCard(QStringLiteral("升级云器产品"), QStringLiteral("cloud"), true, body);
    cards->addWidget(m_currentCard, 1);
    cards->addWidget(new ThemedIcon(QStringLiteral("arrow_forward"), kArrowSize, &ThemeHelper::iconColor, body), 0,
                     Qt::AlignVCenter);
    cards->addWidget(m_upgradedCard, 1);
    list->addLayout(cards);
    list->addSpacing(tokens::spacing().xxl);

    m_couponSection = new CouponSection(
        m_services.manage.api,
        [this](const QString &id) {
            m_couponId = id;
            fetchPrice();
        },
        std::move(options.clock), body);
    list->addWidget(m_couponSection);
    list->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    m_priceBar = new PurchasePriceBar(
        m_services.manage.api, [this] { upgrade(); }, upgradeTexts(), this);
    column->addWidget(m_priceBar);

    CloudServerStore &provider = m_services.manage.servers;
    // Resources come with the list; the console's statistics and output never touch the boxes.
    provider.watch(this, m_serverId, CloudServerStore::Settings, [this] { followServer(); });
    connect(m_checkout, &OrderCheckout::priceChanged, this, &ServerUpgradePage::render);
    loadData();
}

cloud::ProcessorNode ServerUpgradePage::selectedNode() const {
    if (m_nodes.isEmpty())
        return {0, m_nodesFailed ? QStringLiteral("节点信息加载失败") : QStringLiteral("节点信息加载中...")};
    for (const cloud::ProcessorNode &node : m_nodes)
        if (QString::number(node.id) == m_selectedNodeId)
            return node;
    return m_nodes.first();
}

QString ServerUpgradePage::priceText() const { return m_checkout->price().value_or(QStringLiteral("--")); }

bool ServerUpgradePage::isCalculating() const { return m_checkout->isCalculating(); }

bool ServerUpgradePage::isPriceReady() const { return m_checkout->price().has_value(); }

int ServerUpgradePage::staleReplies() const { return m_checkout->staleReplies(); }

bool ServerUpgradePage::canUpgrade() const { return m_server && m_resources.hasChanges() && m_checkout->canPay(); }

void ServerUpgradePage::loadData() {
    m_nodesLoading = true;
    m_server = m_services.manage.servers.getServerById(m_serverId);
    if (m_server) {
        m_selectedNodeId = m_server->nodeId;
        m_resources = UpgradeResources::fromServer(*m_server);
    }
    fillBoxes();
    fetchNodes();
}

void ServerUpgradePage::fetchNodes() {
    m_nodesLoading = true;
    m_nodesFailed = false;
    render();
    m_tasks.start(runNodes(this, m_nodeGeneration.next(), &m_services.manage.api));
}

QCoro::Task<void> ServerUpgradePage::runNodes(ServerUpgradePage *self, quint64 ticket, ApiService *api) {
    std::optional<QList<cloud::ProcessorNode>> nodes;
    try {
        nodes = co_await self->m_tasks.guard(cloud::NodesApi(*api).getNodes(true));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error loading data: ") + QString::fromUtf8(e.what());
    }
    if (!self->m_nodeGeneration.isCurrent(ticket))
        co_return;
    if (nodes)
        self->m_nodes = *nodes;
    self->m_nodesFailed = !nodes;
    self->m_nodesLoading = false;
    self->render();
}

void ServerUpgradePage::followServer() {
    const cloud::CloudServerConstPtr server = m_services.manage.servers.getServerById(m_serverId);
    const bool arrived = server && !m_server;
    m_server = server;
    if (arrived && m_selectedNodeId.isEmpty())
        m_selectedNodeId = server->nodeId;
    // Only a change of the server's resources drops the unpaid choice; live updates leave it.
    if (server && (arrived || m_resources.differsFrom(*server))) {
        m_resources = UpgradeResources::fromServer(*server);
        fillBoxes();
        fetchPrice();
        return;
    }
    render();
}

// Only where the table was replaced: a notification that keeps it leaves a box being typed in alone.
void ServerUpgradePage::fillBoxes() {
    for (int i = 0; i < UpgradeResources::Count; ++i)
        m_rows.at(i)->updateControllerValue(m_resources.at(UpgradeResources::Index(i)).upgraded);
}

void ServerUpgradePage::chooseValue(UpgradeResources::Index index, int value) {
    if (!m_server)
        return;
    const UpgradeResource &row = m_resources.at(index);
    if (row.isLocked())
        return;
    m_resources.setUpgraded(index, row.clamp(value));
    m_rows.at(index)->updateControllerValue(m_resources.at(index).upgraded);
    fetchPrice();
}

void ServerUpgradePage::fetchPrice() {
    m_debounce->stop();
    if (m_server && m_resources.hasChanges()) {
        // The reply of an earlier choice no longer counts.
        m_checkout->awaitPrice();
        m_debounce->start();
    } else {
        resetPrice();
    }
    render();
}

void ServerUpgradePage::resetPrice() {
    m_debounce->stop();
    m_checkout->clearPrice();
}

void ServerUpgradePage::fetchPriceActual() {
    if (!m_server)
        return;
    ApiService *api = &m_services.manage.api;
    const cloud::ServerUpgradeParam param = m_resources.param(*m_server, m_couponId, QStringLiteral("WeChat"));
    m_checkout->requestPrice([api, param]() -> QCoro::Task<QString> {
        co_return co_await cloud::ServersApi(*api).getUpgradationPrice(param);
    });
}

void ServerUpgradePage::upgrade() {
    if (!canUpgrade())
        return;
    ApiService *api = &m_services.manage.api;
    const cloud::ServerUpgradeParam chosen = m_resources.param(*m_server, m_couponId, QStringLiteral("WeChat"));
    OrderCheckout::Order order;
    order.create = [api, chosen](QString payType) -> QCoro::Task<PaymentQRCode> {
        cloud::ServerUpgradeParam paid = chosen;
        paid.payType = payType;
        const QJsonValue reply = co_await cloud::ServersApi(*api).saveUpgradeOrder(paid);
        if (!reply.isObject())
            throw std::runtime_error("升级订单的响应不是 JSON 对象");
        co_return PaymentQRCode::fromJson(reply.toObject());
    };
    order.payFromBalance = [api](QString orderNo, QString code) -> QCoro::Task<void> {
        co_await cloud::ServersApi(*api).balancePayUpgradeOrder(orderNo, code);
    };
    QPointer<ServerUpgradePage> self(this);
    std::function<QCoro::Task<void>()> refresh = m_services.refreshServerList;
    order.onPaid = [self, refresh] {
        if (self)
            self->m_tasks.start(afterPayment(self, refresh));
    };
    m_tasks.start(m_checkout->pay(this, m_services.payment(), std::move(order)));
}

QCoro::Task<void> ServerUpgradePage::afterPayment(ServerUpgradePage *self, std::function<QCoro::Task<void>()> refresh) {
    if (refresh)
        co_await self->m_tasks.guard(refresh());
    self->resetPrice();
    self->m_couponId.clear();
    self->loadData();
}

void ServerUpgradePage::render() {
    m_nodeSelector->setState(m_nodes, m_nodesLoading, m_selectedNodeId);
    if (m_nodesFailed)
        m_nodeSelector->showError(QStringLiteral("节点信息加载失败"));
    for (int i = 0; i < UpgradeResources::Count; ++i) {
        const UpgradeResource &resource = m_resources.at(UpgradeResources::Index(i));
        m_rows.at(i)->setResource(resource);
        m_rows.at(i)->setEnabled(m_server && !resource.isLocked());
    }
    const QString node = selectedNode().name;
    m_currentCard->setLines(cardLines(node, m_resources, false));
    m_upgradedCard->setLines(cardLines(node, m_resources, true));
    m_couponSection->setEnabled(m_server != nullptr);
    m_couponSection->setSelectedCouponId(m_couponId);
    const bool shown = m_checkout->price() && m_resources.hasChanges();
    m_priceBar->setState(m_checkout->isCalculating(), shown ? m_checkout->price() : std::nullopt, QString());
    m_priceBar->setEnabled(m_server != nullptr);
}

} // namespace kivo

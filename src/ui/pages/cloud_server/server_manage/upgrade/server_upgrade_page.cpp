#include "pages/cloud_server/server_manage/upgrade/server_upgrade_page.h"

#include "api/cloud/nodes_api.h"
#include "api/cloud/servers_api.h"
#include "pages/cloud_server/select_package/purchase_price_bar.h"
#include "pages/cloud_server/server_manage/components/resource_lines_card.h"
#include "pages/cloud_server/server_manage/upgrade/upgrade_resource_row.h"
#include "pages/cloud_server/widgets/cloud_server_page_title.h"
#include "pages/cloud_server/widgets/processor_node_selector.h"
#include "pages/cloud_server/widgets/titled_block.h"
#include "services/cloud_server/cloud_server_provider.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/start_detached.h"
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

    CloudServerProvider &provider = m_services.manage.servers;
    connect(&provider, &CloudServerProvider::serverChanged, this, [this](const QString &id) {
        if (id == m_serverId)
            followServer();
    });
    connect(&provider, &CloudServerProvider::changed, this, &ServerUpgradePage::followServer);
    loadData();
}

cloud::ProcessorNode ServerUpgradePage::selectedNode() const {
    if (m_nodes.isEmpty())
        return {0, QStringLiteral("节点信息加载中...")};
    for (const cloud::ProcessorNode &node : m_nodes)
        if (QString::number(node.id) == m_selectedNodeId)
            return node;
    return m_nodes.first();
}

bool ServerUpgradePage::canUpgrade() const {
    return m_server && m_resources.hasChanges() && m_priceReady && !m_calculating;
}

void ServerUpgradePage::loadData() {
    m_nodesLoading = true;
    m_server = m_services.manage.servers.getServerById(m_serverId);
    if (m_server) {
        m_selectedNodeId = m_server->nodeId;
        m_resources = UpgradeResources::fromServer(*m_server);
    }
    fillBoxes();
    render();
    startDetached(runNodes(this, m_nodeGeneration.next(), &m_services.manage.api));
}

QCoro::Task<void> ServerUpgradePage::runNodes(QPointer<ServerUpgradePage> self, quint64 ticket, ApiService *api) {
    std::optional<QList<cloud::ProcessorNode>> nodes;
    try {
        nodes = co_await cloud::NodesApi(*api).getNodes(true);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error loading data: ") + QString::fromUtf8(e.what());
    }
    if (!self || !self->m_nodeGeneration.isCurrent(ticket))
        co_return;
    if (nodes)
        self->m_nodes = *nodes;
    self->m_nodesLoading = false;
    self->render();
}

void ServerUpgradePage::followServer() {
    const cloud::CloudServerPtr server = m_services.manage.servers.getServerById(m_serverId);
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
        m_priceGeneration.invalidate();
        m_calculating = true;
        m_priceReady = false;
        m_debounce->start();
    } else {
        resetPrice();
    }
    render();
}

void ServerUpgradePage::resetPrice() {
    m_debounce->stop();
    m_priceGeneration.invalidate();
    m_price = QStringLiteral("--");
    m_calculating = false;
    m_priceReady = false;
}

void ServerUpgradePage::fetchPriceActual() {
    if (!m_server)
        return;
    startDetached(runPrice(this, m_priceGeneration.next(), &m_services.manage.api,
                           m_resources.param(*m_server, m_couponId, QStringLiteral("WeChat"))));
}

QCoro::Task<void> ServerUpgradePage::runPrice(QPointer<ServerUpgradePage> self, quint64 ticket, ApiService *api,
                                              cloud::ServerUpgradeParam param) {
    std::optional<QString> price;
    try {
        price = co_await cloud::ServersApi(*api).getUpgradationPrice(param);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("获取价格失败: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!self->m_priceGeneration.isCurrent(ticket)) {
        ++self->m_staleReplies;
        co_return;
    }
    self->m_calculating = false;
    self->m_priceReady = price.has_value();
    self->m_price = price.value_or(QStringLiteral("--"));
    self->render();
}

void ServerUpgradePage::upgrade() {
    if (!canUpgrade())
        return;
    ApiService *api = &m_services.manage.api;
    const cloud::ServerUpgradeParam chosen = m_resources.param(*m_server, m_couponId, QStringLiteral("WeChat"));
    PaymentDialog::GetQrCode order = [api, chosen](QString payType) -> QCoro::Task<std::optional<PaymentQRCode>> {
        cloud::ServerUpgradeParam paid = chosen;
        paid.payType = payType;
        const QJsonValue reply = co_await cloud::ServersApi(*api).saveUpgradeOrder(paid);
        if (!reply.isObject())
            co_return std::nullopt;
        co_return PaymentQRCode::fromJson(reply.toObject());
    };
    PaymentDialog::BalancePay balance = [api](QString orderNo, QString code) -> QCoro::Task<void> {
        co_await cloud::ServersApi(*api).balancePayUpgradeOrder(orderNo, code);
    };
    QPointer<ServerUpgradePage> self(this);
    std::function<QCoro::Task<void>()> refresh = m_services.refreshServerList;
    std::function<void()> onSuccess = [self, refresh] { startDetached(afterPayment(self, refresh)); };
    startDetached(PaymentDialog::show(this, m_services.payment(), m_price, std::move(balance), std::move(onSuccess),
                                      std::move(order)));
}

QCoro::Task<void> ServerUpgradePage::afterPayment(QPointer<ServerUpgradePage> self,
                                                  std::function<QCoro::Task<void>()> refresh) {
    if (refresh)
        co_await refresh();
    if (!self)
        co_return;
    self->resetPrice();
    self->m_couponId.clear();
    self->loadData();
}

void ServerUpgradePage::render() {
    m_nodeSelector->setState(m_nodes, m_nodesLoading, m_selectedNodeId);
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
    const bool shown = m_priceReady && m_resources.hasChanges();
    m_priceBar->setState(m_calculating, shown ? std::optional<QString>(m_price) : std::nullopt, QString());
    m_priceBar->setEnabled(m_server != nullptr);
}

} // namespace kivo

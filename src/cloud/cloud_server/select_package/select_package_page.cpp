#include "cloud_server/select_package/select_package_page.h"

#include "api/cloud/cloud_server_order_api.h"
#include "api/cloud/nodes_api.h"
#include "api/cloud/packages_api.h"
#include "cloud_server/checkout/order_checkout.h"
#include "cloud_server/purchase/server_package_section.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/package_selector.h"
#include "cloud_server/widgets/page_header.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "cloud_server/widgets/purchase_quantity_section.h"
#include "cloud_server/widgets/titled_block.h"
#include "models/cloud/server_type.h"
#include "navigation/navigator.h"
#include "services/user/user_service.h"
#include "theme/tokens/spacing.h"
#include "views/vertical_scroll_area.h"

#include <QDebug>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kPagePermanent = QStringLiteral("永久");
constexpr int kPageNameHeight = 40;

} // namespace

SelectPackagePage::SelectPackagePage(PurchaseServices services, QString gameId, QString gameName,
                                     std::function<void()> onBack, SelectPackageOptions options, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_gameId(std::move(gameId)), m_gameName(std::move(gameName)) {
    setObjectName(QStringLiteral("SelectPackagePage"));
    m_form.nestId = m_gameId;
    m_form.packageType = cloud::ServerType::egg().typeKey;
    // No price has been computed yet: "购买" waits for the first.
    m_checkout = new OrderCheckout(this);
    m_checkout->awaitPrice();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PageHeader(QStringLiteral("选择云服游戏 > ") + m_gameName, std::move(onBack), this);
    column->addWidget(m_header);

    auto *scroll = verticalScrollArea(this);
    scroll->setObjectName(QStringLiteral("purchaseScroll"));
    auto *sections = new QWidget;
    auto *list = new QVBoxLayout(sections);
    const int pad = tokens::spacing().l;
    list->setContentsMargins(pad, pad, pad, pad);
    list->setSpacing(0);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("serverNameField"));
    m_name->setPlaceholderText(QStringLiteral("请输入您的云服名称"));
    m_name->setFixedHeight(kPageNameHeight);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        cloud::ServerPurchaseForm::Changes name;
        name.serverName = text;
        change(name);
    });
    list->addWidget(new TitledBlock(QStringLiteral("云服名称："), m_name, sections));

    ApiService &api = m_services.api;
    m_packageSection = new ServerPackageSection({[this](const cloud::ProcessorNode &node) { onNodeSelected(node); },
                                                 [this](int index) { onPackageSelected(index); },
                                                 [this] { fetchNodes(); }, [this] { fetchPackages(); }},
                                                sections);
    list->addWidget(m_packageSection);

    PackageSelector::Options kinds;
    kinds.serverTypes = cloud::ServerType::values();
    kinds.searchDelayMs = options.searchDelayMs;
    kinds.onPackageTypeChanged = [this](const QString &key) {
        cloud::ServerPurchaseForm::Changes kind;
        kind.packageType = key;
        change(kind);
    };
    kinds.onEggSelected = [this](const QString &id) {
        cloud::ServerPurchaseForm::Changes egg;
        egg.eggId = id;
        change(egg);
    };
    kinds.onIntegrationSelected = [this](const QString &id) {
        cloud::ServerPurchaseForm::Changes pack;
        pack.integrationId = id;
        change(pack);
    };
    m_packageSelector = new PackageSelector(api, &m_services.images, kinds);
    list->addWidget(new TitledBlock(QStringLiteral("云服部署包："), m_packageSelector, sections));

    m_cycleSection = new PurchaseCycleSection(
        api, [this](const QString &id) { onCycleSelected(id); }, sections);
    list->addWidget(m_cycleSection);

    m_quantitySection = new PurchaseQuantitySection(api,
                                                    {[this](int count) {
                                                         cloud::ServerPurchaseForm::Changes quantity;
                                                         quantity.buyNum = count;
                                                         change(quantity);
                                                         updatePrice();
                                                     },
                                                     [this](bool on) {
                                                         cloud::ServerPurchaseForm::Changes renew;
                                                         renew.autoRenew = on ? 1 : 0;
                                                         change(renew);
                                                     }},
                                                    sections);
    list->addWidget(m_quantitySection);

    m_couponSection = new CouponSection(
        api, [this](const QString &id) { onCouponSelected(id); }, options.clock, sections);
    list->addWidget(m_couponSection);
    list->addStretch();
    scroll->setWidget(sections);
    column->addWidget(scroll, 1);

    m_priceBar = new PurchasePriceBar(
        api, [this] { submitForm(); }, this);
    column->addWidget(m_priceBar);

    connect(m_checkout, &OrderCheckout::priceChanged, this, &SelectPackagePage::render);
    render();
    fetchNodes();
    loadUserInfo();
}

const std::optional<QString> &SelectPackagePage::price() const { return m_checkout->price(); }

bool SelectPackagePage::isLoadingPrice() const { return m_checkout->isCalculating(); }

int SelectPackagePage::staleReplies() const { return m_checkout->staleReplies() + m_stalePackages; }

QString SelectPackagePage::cycleUnit() const {
    const QList<cloud::ServerCycle> &cycles = m_cycleSection->cycleList();
    if (m_form.serverCycleId.isEmpty() || cycles.isEmpty())
        return QStringLiteral("月");
    for (const cloud::ServerCycle &cycle : cycles)
        if (cycle.id == m_form.serverCycleId)
            return cycle.unit;
    return cycles.first().unit;
}

void SelectPackagePage::change(cloud::ServerPurchaseForm::Changes changes, bool namesCoupon) {
    // A copy drops the coupon unless it is passed again.
    if (!namesCoupon)
        changes.userCouponId = m_form.userCouponId;
    m_form = m_form.copyWith(changes);
    render();
}

void SelectPackagePage::loadUserInfo() {
    const std::optional<User> user = m_services.user.getCurrentUser();
    if (!user)
        return;
    const QString name = user->nickname + QStringLiteral("的云服务器");
    // The field's change writes the name into the form.
    m_name->setText(name);
}

void SelectPackagePage::fetchNodes() {
    m_isLoadingNodes = true;
    m_nodesError.reset();
    render();
    m_tasks.start(runNodes(this, m_nodeGeneration.next(), &m_services.api));
}

QCoro::Task<void> SelectPackagePage::runNodes(SelectPackagePage *self, quint64 ticket, ApiService *api) {
    QList<cloud::ProcessorNode> nodes;
    std::optional<QString> error;
    try {
        nodes = co_await self->m_tasks.guard(cloud::NodesApi(*api).getNodes(false));
    } catch (const std::exception &e) {
        error = QStringLiteral("获取处理器节点失败: ") + QString::fromUtf8(e.what());
    }
    if (!self->m_nodeGeneration.isCurrent(ticket))
        co_return;
    self->m_isLoadingNodes = false;
    if (error) {
        qDebug().noquote() << *error;
        self->m_nodesError = error;
        self->render();
        co_return;
    }
    self->m_nodes = nodes;
    if (nodes.isEmpty()) {
        self->render();
        co_return;
    }
    self->m_selectedNode = nodes.first();
    self->fetchPackages();
}

void SelectPackagePage::onNodeSelected(const cloud::ProcessorNode &node) {
    m_selectedNode = node;
    fetchPackages();
}

void SelectPackagePage::fetchPackages() {
    if (!m_selectedNode)
        return;
    // Until this node's packages arrive nothing is chosen, so no order names another node's package.
    m_isLoadingPackages = true;
    m_packagesError.reset();
    m_checkout->awaitPrice();
    cloud::ServerPurchaseForm::Changes none;
    none.serverPackageId = QString();
    change(none);
    m_tasks.start(runPackages(this, m_packageGeneration.next(), &m_services.api, m_gameId, m_selectedNode->id));
}

QCoro::Task<void> SelectPackagePage::runPackages(SelectPackagePage *self, quint64 ticket, ApiService *api,
                                                 QString nestId, qint64 nodeId) {
    QList<cloud::ServerPackage> packages;
    std::optional<QString> error;
    try {
        packages = co_await self->m_tasks.guard(cloud::PackagesApi(*api).getPackages(nestId, nodeId));
    } catch (const std::exception &e) {
        error = QStringLiteral("获取套餐数据失败: ") + QString::fromUtf8(e.what());
    }
    // Only the packages of the node chosen last count.
    if (!self->m_packageGeneration.isCurrent(ticket)) {
        ++self->m_stalePackages;
        co_return;
    }
    self->m_isLoadingPackages = false;
    if (error) {
        qDebug().noquote() << *error;
        self->m_packagesError = error;
        self->m_checkout->clearPrice(); // no package, no price: "购买" stays inert
        self->render();
        co_return;
    }
    self->m_packages = packages;
    if (packages.isEmpty()) {
        self->m_checkout->clearPrice();
        self->render();
        co_return;
    }
    self->m_selectedPackageIndex = 0;
    cloud::ServerPurchaseForm::Changes first;
    first.serverPackageId = packages.first().id;
    self->change(first);
    self->updatePrice();
}

void SelectPackagePage::onPackageSelected(int index) {
    if (index < 0 || index >= m_packages.size())
        return;
    m_selectedPackageIndex = index;
    cloud::ServerPurchaseForm::Changes package;
    package.serverPackageId = m_packages.at(index).id;
    change(package);
    updatePrice();
}

void SelectPackagePage::onCycleSelected(const QString &cycleId) {
    const QList<cloud::ServerCycle> &cycles = m_cycleSection->cycleList();
    if (cycles.isEmpty())
        return;
    const cloud::ServerCycle *cycle = &cycles.first();
    for (const cloud::ServerCycle &candidate : cycles)
        if (candidate.id == cycleId)
            cycle = &candidate;
    cloud::ServerPurchaseForm::Changes chosen;
    chosen.serverCycleId = cycleId;
    if (cycle->unit == kPagePermanent) {
        chosen.buyNum = 1;
        chosen.autoRenew = 0;
    }
    change(chosen);
    updatePrice();
}

void SelectPackagePage::onCouponSelected(const QString &couponId) {
    cloud::ServerPurchaseForm::Changes coupon;
    if (!couponId.isEmpty())
        coupon.userCouponId = couponId;
    change(coupon, true);
    updatePrice();
}

void SelectPackagePage::updatePrice() {
    if (m_form.serverPackageId.isEmpty() || m_form.serverCycleId.isEmpty())
        return;
    ApiService *api = &m_services.api;
    const cloud::ServerPurchaseForm form = m_form;
    m_checkout->requestPrice([api, form]() -> QCoro::Task<QString> {
        const QJsonValue body = co_await cloud::CloudServerOrderApi(*api).getPrice(form);
        // The price comes as text; anything else is no price.
        if (!body.isString())
            throw std::runtime_error("价格的响应格式错误");
        co_return body.toString();
    });
}

void SelectPackagePage::submitForm() {
    const cloud::ServerPurchaseForm form = m_form;
    ApiService *api = &m_services.api;
    OrderCheckout::Order order;
    order.create = [api, form](QString payType) -> QCoro::Task<PaymentQRCode> {
        cloud::ServerPurchaseForm::Changes paid;
        paid.payType = payType;
        paid.userCouponId = form.userCouponId;
        const cloud::ServerPurchaseForm copy = form.copyWith(paid);
        co_return co_await cloud::CloudServerOrderApi(*api).createOrder(copy);
    };
    order.payFromBalance = [api](QString orderNo, QString code) -> QCoro::Task<void> {
        co_await cloud::CloudServerOrderApi(*api).balancePay(orderNo, code);
    };
    const std::function<void()> refresh = m_services.refreshServerList;
    Navigator *navigator = &m_services.navigator;
    order.onPaid = [refresh, navigator] {
        if (refresh)
            refresh();
        navigator->go(QStringLiteral("/cloud-server"));
    };
    m_tasks.start(m_checkout->pay(this, m_services.payment(), std::move(order)));
}

void SelectPackagePage::render() {
    ServerPackageSection::State packages;
    packages.nodes = m_nodes;
    packages.isLoadingNodes = m_isLoadingNodes;
    packages.nodesError = m_nodesError;
    packages.selectedNode = m_selectedNode;
    packages.packages = m_packages;
    packages.isLoadingPackages = m_isLoadingPackages;
    packages.packagesError = m_packagesError;
    packages.selectedPackageIndex = m_selectedPackageIndex;
    m_packageSection->setState(packages);
    m_packageSelector->setState({m_form.packageType, m_form.eggId, m_form.integrationId, m_gameId});
    m_cycleSection->setSelectedCycleId(m_form.serverCycleId);
    const QString unit = cycleUnit();
    m_quantitySection->setVisible(unit != kPagePermanent);
    m_quantitySection->setState(m_form.buyNum, m_form.autoRenew == 1, unit);
    m_couponSection->setSelectedCouponId(m_form.userCouponId.value_or(QString()));
    m_priceBar->setState(m_checkout->isCalculating(), m_checkout->price(), unit);
    m_priceBar->setPriceFailure(m_checkout->priceFailed(), [this] { m_checkout->retryPrice(); });
}

} // namespace kivo

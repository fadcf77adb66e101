#pragma once

#include "cloud_server/server_manage/server_order_services.h"
#include "cloud_server/server_manage/upgrade/upgrade_resources.h"
#include "cloud_server/widgets/coupon_section.h"
#include "models/cloud/processor_node.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QTimer;

namespace kivo {

class OrderCheckout;
class ProcessorNodeSelector;
class PurchasePriceBar;
class ResourceLinesCard;
class UpgradeResourceRow;

// What tests change of the upgrade page: the pause before pricing and the coupon section's clock.
struct ServerUpgradeOptions {
    int priceDelayMs = 300;
    CouponSection::Clock clock; // empty: the system's
};

// Raises the resources of one rented server within its node's maxima, prices the change after a pause in the
// member's choosing and pays for it. Nothing can be chosen until the server list holds the server; only the
// reply to the latest price request counts.
class ServerUpgradePage : public QWidget {
    Q_OBJECT
public:
    ServerUpgradePage(ServerOrderServices services, QString serverId, ServerUpgradeOptions options = {},
                      QWidget *parent = nullptr);

    const UpgradeResources &resources() const { return m_resources; }
    const QList<cloud::ProcessorNode> &nodes() const { return m_nodes; }
    bool isLoadingNodes() const { return m_nodesLoading; }
    const QString &couponId() const { return m_couponId; }
    // The price of the present choice, "--" while there is none.
    QString priceText() const;
    bool isCalculating() const;
    bool isPriceReady() const;
    bool hasServer() const { return m_server != nullptr; }
    bool canUpgrade() const;
    int staleReplies() const;
    // The node the cards name.
    cloud::ProcessorNode selectedNode() const;

    ProcessorNodeSelector *nodeSelector() const { return m_nodeSelector; }
    UpgradeResourceRow *row(UpgradeResources::Index index) const { return m_rows.at(index); }
    ResourceLinesCard *currentCard() const { return m_currentCard; }
    ResourceLinesCard *upgradedCard() const { return m_upgradedCard; }
    CouponSection *couponSection() const { return m_couponSection; }
    PurchasePriceBar *priceBar() const { return m_priceBar; }

    // A chosen value of a row, as the track and the box report it.
    void chooseValue(UpgradeResources::Index index, int value);
    // The action of "升级".
    void upgrade();

private:
    void loadData();
    void fetchNodes();
    static QCoro::Task<void> runNodes(ServerUpgradePage *self, quint64 ticket, ApiService *api);
    static QCoro::Task<void> afterPayment(ServerUpgradePage *self, std::function<QCoro::Task<void>()> refresh);
    void followServer();
    void fillBoxes();
    void fetchPrice();
    void fetchPriceActual();
    void resetPrice();
    void render();

    ServerOrderServices m_services;
    QString m_serverId;
    cloud::CloudServerConstPtr m_server;
    UpgradeResources m_resources = UpgradeResources::startValues();
    QList<cloud::ProcessorNode> m_nodes;
    bool m_nodesLoading = true;
    bool m_nodesFailed = false;
    QString m_selectedNodeId;
    QString m_couponId;
    QTimer *m_debounce = nullptr;
    RequestGeneration m_nodeGeneration;
    OrderCheckout *m_checkout = nullptr;

    ProcessorNodeSelector *m_nodeSelector = nullptr;
    QList<UpgradeResourceRow *> m_rows;
    ResourceLinesCard *m_currentCard = nullptr;
    ResourceLinesCard *m_upgradedCard = nullptr;
    CouponSection *m_couponSection = nullptr;
    PurchasePriceBar *m_priceBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

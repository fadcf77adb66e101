#pragma once

#include "cloud_server/purchase/purchase_services.h"
#include "models/cloud/processor_node.h"
#include "models/cloud/server_package.h"
#include "models/cloud/server_purchase_form.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace kivo {

class CouponSection;
class OrderCheckout;
class PackageSelector;
class PageHeader;
class PurchaseCycleSection;
class PurchasePriceBar;
class PurchaseQuantitySection;
class ServerPackageSection;

// What tests change of the purchase page: the mod-pack search delay and the coupon section's clock.
struct SelectPackageOptions {
    int searchDelayMs = 300;
    std::function<QDateTime()> clock; // empty: the system's
};

// Assembles, prices and pays for a new rented server of one game. The purchase request changes only by copies;
// every change that affects the price asks for it again, and only the reply to the latest request counts.
class SelectPackagePage : public QWidget {
    Q_OBJECT
public:
    SelectPackagePage(PurchaseServices services, QString gameId, QString gameName, std::function<void()> onBack,
                      SelectPackageOptions options = {}, QWidget *parent = nullptr);

    const cloud::ServerPurchaseForm &form() const { return m_form; }
    const QString &gameId() const { return m_gameId; }
    const QString &gameName() const { return m_gameName; }
    // The price shown; none after a failure or while no package is chosen.
    const std::optional<QString> &price() const;
    bool isLoadingPrice() const;
    QString cycleUnit() const;
    // Price and package replies dropped because a later choice asked again meanwhile.
    int staleReplies() const;

    PageHeader *header() const { return m_header; }
    QLineEdit *nameField() const { return m_name; }
    ServerPackageSection *packageSection() const { return m_packageSection; }
    PackageSelector *packageSelector() const { return m_packageSelector; }
    PurchaseCycleSection *cycleSection() const { return m_cycleSection; }
    PurchaseQuantitySection *quantitySection() const { return m_quantitySection; }
    CouponSection *couponSection() const { return m_couponSection; }
    PurchasePriceBar *priceBar() const { return m_priceBar; }

    void fetchNodes();
    void fetchPackages();
    void submitForm();

private:
    void loadUserInfo();
    static QCoro::Task<void> runNodes(SelectPackagePage *self, quint64 ticket, ApiService *api);
    static QCoro::Task<void> runPackages(SelectPackagePage *self, quint64 ticket, ApiService *api, QString nestId,
                                         qint64 nodeId);
    // A copy of the form with the changes; the chosen coupon stays unless the changes name it.
    void change(cloud::ServerPurchaseForm::Changes changes, bool namesCoupon = false);
    void updatePrice();
    void onNodeSelected(const cloud::ProcessorNode &node);
    void onPackageSelected(int index);
    void onCycleSelected(const QString &cycleId);
    void onCouponSelected(const QString &couponId);
    void render();

    PurchaseServices m_services;
    QString m_gameId;
    QString m_gameName;
    cloud::ServerPurchaseForm m_form;

    QList<cloud::ProcessorNode> m_nodes;
    bool m_isLoadingNodes = true;
    std::optional<QString> m_nodesError;
    std::optional<cloud::ProcessorNode> m_selectedNode;
    QList<cloud::ServerPackage> m_packages;
    bool m_isLoadingPackages = true;
    std::optional<QString> m_packagesError;
    int m_selectedPackageIndex = 0;
    RequestGeneration m_nodeGeneration;
    RequestGeneration m_packageGeneration;
    int m_stalePackages = 0;
    OrderCheckout *m_checkout = nullptr;

    PageHeader *m_header = nullptr;
    QLineEdit *m_name = nullptr;
    ServerPackageSection *m_packageSection = nullptr;
    PackageSelector *m_packageSelector = nullptr;
    PurchaseCycleSection *m_cycleSection = nullptr;
    PurchaseQuantitySection *m_quantitySection = nullptr;
    CouponSection *m_couponSection = nullptr;
    PurchasePriceBar *m_priceBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

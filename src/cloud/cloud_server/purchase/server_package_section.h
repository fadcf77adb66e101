#pragma once

#include "models/cloud/processor_node.h"
#include "models/cloud/server_package.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class ArrowKeyGroup;
class LoadStateView;
class ProcessorNodeSelector;
class WrapLayout;

// The purchase page's block "云服套餐：": the node row over the package cards of the chosen node. It keeps no
// data: the page hands in its lists, flags, errors and choice, and taps are reported back.
class ServerPackageSection : public QWidget {
    Q_OBJECT
public:
    struct State {
        QList<cloud::ProcessorNode> nodes;
        bool isLoadingNodes = true;
        std::optional<QString> nodesError;
        std::optional<cloud::ProcessorNode> selectedNode;
        QList<cloud::ServerPackage> packages;
        bool isLoadingPackages = true;
        std::optional<QString> packagesError;
        int selectedPackageIndex = 0;
    };
    struct Actions {
        std::function<void(const cloud::ProcessorNode &)> onNodeSelected;
        std::function<void(int)> onPackageSelected;
        std::function<void()> onRetryNodes;
        std::function<void()> onRetryPackages;
    };

    explicit ServerPackageSection(Actions actions, QWidget *parent = nullptr);

    void setState(const State &state);

    ProcessorNodeSelector *nodeSelector() const { return m_nodes; }
    LoadStateView *nodeError() const { return m_nodeError; }
    LoadStateView *packageArea() const { return m_packages; }
    QList<QWidget *> packageCards() const { return m_cards; }
    static bool isCardSelected(const QWidget *card);

    // The lines of a package card under its title, in order.
    static QStringList specLines(const cloud::ServerPackage &package);

private:
    void rebuildCards();

    Actions m_actions;
    State m_state;
    LoadStateView *m_nodeError = nullptr;
    ProcessorNodeSelector *m_nodes = nullptr;
    LoadStateView *m_packages = nullptr;
    WrapLayout *m_flow = nullptr;
    ArrowKeyGroup *m_keys = nullptr;
    QList<QWidget *> m_cards;
};

} // namespace kivo

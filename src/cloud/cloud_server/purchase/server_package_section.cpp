#include "cloud_server/purchase/server_package_section.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/package_grid_skeleton.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "cloud_server/widgets/tab_chain.h"
#include "cloud_server/widgets/titled_block.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_shop_style.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A package: its title, a check on the chosen one, and the lines of what it offers (cores, memory, disk, ports).
class PackageCard : public TapArea {
public:
    PackageCard(const cloud::ServerPackage &package, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("packageCard"));
        setAccessibleName(package.title);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(cloud_metrics::kPackageCardWidth);
        auto *column = new QVBoxLayout(this);
        const int pad = tokens::spacing().m;
        column->setContentsMargins(pad, pad, pad, pad);
        column->setSpacing(0);
        auto *titleRow = new QHBoxLayout;
        auto *title = new QLabel(package.title, this);
        title->setObjectName(QStringLiteral("packageTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(pixelFont(title->font(), tokens::cloudShop().cardTitleSize, true));
        titleRow->addWidget(title, 1);
        m_check = new QLabel(this);
        m_check->setFixedSize(cloud_metrics::kChoiceCheckSize, cloud_metrics::kChoiceCheckSize);
        titleRow->addWidget(m_check);
        column->addLayout(titleRow);
        column->addSpacing(10);
        for (const QString &line : ServerPackageSection::specLines(package)) {
            auto *label = new QLabel(line, this);
            label->setObjectName(QStringLiteral("packageLine"));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setFont(pixelFont(label->font(), tokens::type().label, false));
            label->setProperty("textRole", QStringLiteral("secondary"));
            column->addWidget(label);
            column->addSpacing(6);
        }
        column->addStretch();
        // Wrapped lines need the height their width gives them; the flow lays cards out by their hints.
        setFixedHeight(column->totalHeightForWidth(cloud_metrics::kPackageCardWidth));
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        m_check->setPixmap(selected ? IconFont::pixmap(QStringLiteral("check_circle"), cloud_metrics::kChoiceCheckSize,
                                                       ThemeHelper::primaryColor(), devicePixelRatioF())
                                    : QPixmap());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = tokens::radius().small;
        p.setBrush(ThemeHelper::cardColor());
        const bool selected = property("selected").toBool();
        p.setPen(selected ? QPen(ThemeHelper::primaryColor(), 2) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

private:
    QLabel *m_check;
};

} // namespace

QStringList ServerPackageSection::specLines(const cloud::ServerPackage &package) {
    QStringList lines{package.cpuModel, QStringLiteral("CPU核心：%1 核").arg(package.cpu / 100),
                      QStringLiteral("运行内存：%1 G").arg(package.memory / 1024),
                      QStringLiteral("储存空间：%1 G").arg(package.disk / 1024),
                      QStringLiteral("端口数量：%1 个").arg(package.port)};
    if (package.db)
        lines.append(QStringLiteral("数据库数量：%1 个").arg(*package.db));
    if (package.backups)
        lines.append(QStringLiteral("备份数量：%1 个").arg(*package.backups));
    lines.append(package.proposal);
    return lines;
}

bool ServerPackageSection::isCardSelected(const QWidget *card) { return card && card->property("selected").toBool(); }

ServerPackageSection::ServerPackageSection(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("serverPackageSection"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ProcessorNodeSelector::Options nodeOptions;
    nodeOptions.onNodeSelected = [this](const cloud::ProcessorNode &node) {
        if (m_actions.onNodeSelected)
            m_actions.onNodeSelected(node);
    };
    m_nodes = new ProcessorNodeSelector(nodeOptions);
    LoadStateView::Options nodeLook;
    nodeLook.onRetry = [this] {
        if (m_actions.onRetryNodes)
            m_actions.onRetryNodes();
    };
    nodeLook.margin = 0;
    m_nodeError = new LoadStateView(new QWidget, m_nodes, nodeLook, body);
    m_nodeError->setObjectName(QStringLiteral("nodeRow"));
    m_nodeError->showContent();
    column->addWidget(m_nodeError);
    column->addSpacing(tokens::spacing().l);

    auto *cards = new QWidget;
    m_flow = new WrapLayout(tokens::spacing().m, cards);
    m_keys = new ArrowKeyGroup(cards, Qt::Horizontal, [this] { return m_cards; });
    LoadStateView::Options packageLook;
    packageLook.emptyText = QStringLiteral("暂无可用套餐");
    packageLook.onRetry = [this] {
        if (m_actions.onRetryPackages)
            m_actions.onRetryPackages();
    };
    m_packages = new LoadStateView(new PackageGridSkeleton, cards, packageLook, body);
    m_packages->setObjectName(QStringLiteral("packageArea"));
    column->addWidget(m_packages);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new TitledBlock(QStringLiteral("云服套餐："), body, this));
    setState(m_state);
}

void ServerPackageSection::setState(const State &state) {
    const bool samePackages = state.packages == m_state.packages && m_cards.size() == state.packages.size();
    m_state = state;
    if (m_state.nodesError) {
        m_nodeError->showError(*m_state.nodesError);
    } else {
        m_nodeError->showContent();
        m_nodes->setState(m_state.nodes, m_state.isLoadingNodes,
                          m_state.selectedNode ? QString::number(m_state.selectedNode->id) : QString());
    }
    // Packages are a node's: with no node to ask for (the nodes failed, or there are none) the area has nothing to
    // wait for and gives way to the node row's state.
    m_packages->setVisible(!m_state.nodesError && (m_state.isLoadingNodes || m_state.selectedNode));
    if (!samePackages)
        rebuildCards();
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        static_cast<PackageCard *>(m_cards.at(i))->setSelected(i == m_state.selectedPackageIndex);
    if (m_state.isLoadingPackages)
        m_packages->showLoading();
    else if (m_state.packagesError)
        m_packages->showError(*m_state.packagesError);
    else if (m_state.packages.isEmpty())
        m_packages->showEmpty();
    else
        m_packages->showContent();
}

void ServerPackageSection::rebuildCards() {
    for (QWidget *card : std::as_const(m_cards)) {
        m_flow->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (int i = 0; i < int(m_state.packages.size()); ++i) {
        auto *card = new PackageCard(
            m_state.packages.at(i),
            [this, i] {
                if (m_actions.onPackageSelected)
                    m_actions.onPackageSelected(i);
            },
            m_flow->parentWidget());
        m_flow->addWidget(card);
        m_keys->watch(card);
        m_cards.append(card);
    }
    placeInTabChain(m_flow->parentWidget(), m_cards);
}

} // namespace kivo

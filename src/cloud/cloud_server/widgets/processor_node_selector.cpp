#include "cloud_server/widgets/processor_node_selector.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/processor_node_skeleton.h"
#include "cloud_server/widgets/tab_chain.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/cloud_server_look.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "tooltips/custom_tooltip.h"
#include "utils/shown_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace kivo {

namespace {

constexpr int kNodeChipMinWidth = 120;
constexpr int kNodeTooltipOffset = 40;

QFont chipFont(const QFont &base, bool selected) { return pixelFont(base, tokens::type().label, selected); }

class NodeChip : public TapArea {
public:
    NodeChip(const QString &name, bool selected, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_name(name) {
        setObjectName(QStringLiteral("nodeChip"));
        setAccessibleName(name);
        setFixedHeight(cloud_metrics::kNodeChipHeight);
        const int textWidth = QFontMetrics(chipFont(font(), true)).horizontalAdvance(name) + 24 + 2;
        setFixedWidth(std::clamp(textWidth, kNodeChipMinWidth, cloud_metrics::kNodeChipMaxWidth));
        setSelected(selected);
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const bool selected = property("selected").toBool();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = tokens::radius().small;
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::primaryColor());
        } else {
            p.setPen(QPen(
                ThemeHelper::withOpacity(ThemeHelper::dividerColor(), ThemeHelper::dividerColor().alphaF() * 0.5), 1));
            p.setBrush(ThemeHelper::cardColor());
        }
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QFont f = chipFont(font(), selected);
        p.setFont(f);
        p.setPen(selected ? ThemeHelper::onAccentColor() : ThemeHelper::textColor());
        const QRect text = rect().adjusted(12, 8, -12, -8);
        p.drawText(text, Qt::AlignCenter, ShownText::elided(QFontMetrics(f), m_name, Qt::ElideRight, text.width()));
    }

private:
    QString m_name;
};

} // namespace

ProcessorNodeSelector::ProcessorNodeSelector(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("processorNodeSelector"));
    setFixedHeight(kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chips take the focus, one by one; the row itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    const auto styleBar = [this] {
        const QString thumb = cssColor(ThemeHelper::withOpacity(tokens::cloudServer().settingsSkeleton, 0.5));
        m_scroll->horizontalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:horizontal { height: 6px; background: transparent; }"
                           "QScrollBar::handle:horizontal { border-radius: 3px; min-width: 24px; background: ") +
            thumb + QStringLiteral("; }"));
    };
    styleBar();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, styleBar);
    auto *strip = new QWidget;
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, cloud_metrics::kRowScrollbarRoom);
    m_row->setSpacing(tokens::spacing().s);
    m_row->addStretch();
    m_scroll->setWidget(strip);
    m_keys = new ArrowKeyGroup(strip, Qt::Horizontal, [this] { return m_chips; });

    LoadStateView::Options look;
    look.emptyText = QStringLiteral("暂无可用节点");
    look.margin = 0;
    look.retryLook = LoadStateView::RetryLook::text;
    look.retryGap = 0;
    look.onRetry = m_options.onRetry;
    m_state = new LoadStateView(new ProcessorNodeSkeleton, m_scroll, look, this);
    column->addWidget(m_state);

    if (m_options.isDisabled && m_options.disabledMessage)
        m_tooltip = new CustomTooltip(*m_options.disabledMessage, this, false, QPoint(0, kNodeTooltipOffset));
}

QWidget *ProcessorNodeSelector::placeholder() const { return m_state->placeholder(); }
QLabel *ProcessorNodeSelector::emptyLabel() const { return m_state->emptyLabel(); }

bool ProcessorNodeSelector::isChipSelected(const QWidget *chip) { return chip && chip->property("selected").toBool(); }

void ProcessorNodeSelector::setState(const QList<cloud::ProcessorNode> &nodes, bool isLoading,
                                     const QString &selectedNodeId) {
    const bool sameNodes = nodes == m_nodes && !m_chips.isEmpty();
    m_nodes = nodes;
    m_loading = isLoading;
    m_selectedId = selectedNodeId;
    if (!sameNodes)
        rebuild();
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        static_cast<NodeChip *>(m_chips.at(i))->setSelected(QString::number(m_nodes.at(i).id) == m_selectedId);
    if (m_loading)
        m_state->showLoading();
    else if (m_nodes.isEmpty())
        m_state->showEmpty();
    else
        m_state->showContent();
}

void ProcessorNodeSelector::showError(const QString &text) { m_state->showError(text); }

void ProcessorNodeSelector::rebuild() {
    // A chip may be the one whose tap led here: it goes once its event is over.
    for (QWidget *chip : std::as_const(m_chips)) {
        m_row->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const cloud::ProcessorNode &node : m_nodes) {
        std::function<void()> onTap;
        if (!m_options.isDisabled) {
            onTap = [this, node] {
                if (m_options.onNodeSelected)
                    m_options.onNodeSelected(node);
            };
        }
        auto *chip = new NodeChip(node.name, false, std::move(onTap), m_row->parentWidget());
        m_row->insertWidget(m_row->count() - 1, chip);
        m_keys->watch(chip);
        m_chips.append(chip);
    }
    placeInTabChain(m_row->parentWidget(), m_chips);
}

} // namespace kivo

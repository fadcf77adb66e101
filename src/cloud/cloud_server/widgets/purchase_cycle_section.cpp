#include "cloud_server/widgets/purchase_cycle_section.h"

#include "api/cloud/cloud_server_cycle_api.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/cycle_grid_skeleton.h"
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
#include "utils/shown_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kCycleCheckSize = 20;

// A cycle: its name, the discount badge, a check on the chosen one.
class CycleCard : public TapArea {
public:
    CycleCard(const cloud::ServerCycle &cycle, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_name(cycle.name),
          m_badge(PurchaseCycleSection::discountBadge(cycle.discount)) {
        setObjectName(QStringLiteral("cycleCard"));
        setAccessibleName(cycle.name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(cloud_metrics::kCycleCardWidth, cloud_metrics::kCycleCardHeight);
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        update();
    }
    const std::optional<QString> &badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *) override {
        const bool selected = property("selected").toBool();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = tokens::radius().small;
        p.setBrush(ThemeHelper::cardColor());
        p.setPen(selected ? QPen(ThemeHelper::primaryColor(), 2) : Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        const int pad = tokens::spacing().m;
        const QFont nameFont = pixelFont(font(), tokens::type().title, true);
        p.setFont(nameFont);
        p.setPen(selected ? ThemeHelper::primaryColor() : ThemeHelper::textColor());
        const QFontMetrics metrics(nameFont);
        const QRect nameRect(pad, pad, width() - 2 * pad - (selected ? kCycleCheckSize : 0), metrics.height());
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(metrics, m_name, Qt::ElideRight, nameRect.width()));
        if (m_badge) {
            const QFont badgeFont = pixelFont(font(), tokens::type().caption, true);
            const QFontMetrics badgeMetrics(badgeFont);
            const QRectF badge(pad, nameRect.bottom() + 1 + tokens::spacing().xs,
                               badgeMetrics.horizontalAdvance(*m_badge) + 12, badgeMetrics.height() + 4);
            const CloudShopStyle &shop = tokens::cloudShop();
            p.setPen(Qt::NoPen);
            p.setBrush(shop.discountGlow);
            p.drawRoundedRect(badge.translated(0, 2), radius, radius);
            QLinearGradient fill(badge.topLeft(), badge.bottomRight());
            fill.setColorAt(0, shop.discountStart);
            fill.setColorAt(1, shop.discountEnd);
            p.setBrush(fill);
            p.drawRoundedRect(badge, radius, radius);
            p.setFont(badgeFont);
            p.setPen(ThemeHelper::onAccentColor());
            p.drawText(badge, Qt::AlignCenter, *m_badge);
        }
        if (selected)
            IconFont::paint(p, QRectF(width() - pad - kCycleCheckSize + 4, pad - 4, kCycleCheckSize, kCycleCheckSize),
                            QStringLiteral("check_circle"), ThemeHelper::primaryColor());
    }

private:
    QString m_name;
    std::optional<QString> m_badge;
};

} // namespace

std::optional<QString> PurchaseCycleSection::discountBadge(const QString &discount) {
    bool ok = false;
    const double value = discount.trimmed().toDouble(&ok);
    if (!ok || !(value < 1))
        return std::nullopt;
    return QString::number(value * 10, 'f', 1) + QStringLiteral("折");
}

bool PurchaseCycleSection::isCardSelected(const QWidget *card) { return card && card->property("selected").toBool(); }

PurchaseCycleSection::PurchaseCycleSection(ApiService &api, std::function<void(const QString &)> onCycleSelected,
                                           QWidget *parent)
    : QWidget(parent), m_api(api), m_onCycleSelected(std::move(onCycleSelected)) {
    setObjectName(QStringLiteral("purchaseCycleSection"));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards take the focus, one by one; the row itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFixedHeight(cloud_metrics::kCycleCardHeight + cloud_metrics::kRowScrollbarRoom);
    auto *strip = new QWidget;
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, cloud_metrics::kRowScrollbarRoom);
    m_row->setSpacing(tokens::spacing().m);
    m_row->addStretch();
    scroll->setWidget(strip);
    m_keys = new ArrowKeyGroup(strip, Qt::Horizontal, [this] { return m_cards; });

    LoadStateView::Options look;
    look.emptyText = QStringLiteral("暂无周期数据");
    look.onRetry = [this] { fetchCycles(); };
    look.retryLook = LoadStateView::RetryLook::text;
    look.margin = 0;
    look.retryGap = tokens::spacing().s;
    m_state = new LoadStateView(new CycleGridSkeleton, scroll, look);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new TitledBlock(QStringLiteral("购买周期："), m_state, this));
    fetchCycles();
}

void PurchaseCycleSection::setSelectedCycleId(const QString &cycleId) {
    m_selectedId = cycleId;
    markSelection();
}

void PurchaseCycleSection::fetchCycles() {
    ApiService *api = &m_api;
    m_tasks.start(m_state->load<cloud::ServerCycle>(
        [api]() -> QCoro::Task<QList<cloud::ServerCycle>> {
            co_return co_await cloud::CloudServerCycleApi(*api).getCycleList();
        },
        QStringLiteral("获取购买周期数据失败: "),
        [this](const QList<cloud::ServerCycle> &cycles) {
            m_cycles = cycles;
            rebuildCards();
            if (!cycles.isEmpty() && m_selectedId.isEmpty() && m_onCycleSelected)
                m_onCycleSelected(cycles.first().id);
        }));
}

bool PurchaseCycleSection::isLoading() const { return m_state->isLoading(); }

void PurchaseCycleSection::rebuildCards() {
    for (QWidget *card : std::as_const(m_cards)) {
        m_row->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const cloud::ServerCycle &cycle : std::as_const(m_cycles)) {
        const QString id = cycle.id;
        auto *card = new CycleCard(
            cycle,
            [this, id] {
                if (m_onCycleSelected)
                    m_onCycleSelected(id);
            },
            m_row->parentWidget());
        m_row->insertWidget(m_row->count() - 1, card);
        m_keys->watch(card);
        m_cards.append(card);
    }
    placeInTabChain(m_row->parentWidget(), m_cards);
    markSelection();
}

void PurchaseCycleSection::markSelection() {
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        static_cast<CycleCard *>(m_cards.at(i))->setSelected(m_cycles.at(i).id == m_selectedId);
}

} // namespace kivo

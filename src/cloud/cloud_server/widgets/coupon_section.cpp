#include "cloud_server/widgets/coupon_section.h"

#include "api/cloud/user_coupon_api.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/coupon_grid_skeleton.h"
#include "cloud_server/widgets/tab_chain.h"
#include "cloud_server/widgets/titled_block.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "dialogs/html_content_dialog.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_shop_style.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "utils/file_size_formatter.h"
#include "utils/shown_text.h"
#include "views/wrap_layout.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {

QFont rulesFont(const QFont &base) { return pixelFont(base, tokens::type().caption, false); }

// A coupon as a ticket: the amount panel, the perforation, the title, the validity and "规则 >".
class CouponCard : public TapArea {
public:
    CouponCard(const cloud::UserCoupon &coupon, std::function<void()> onTap, std::function<void()> onRules,
               QWidget *parent)
        : TapArea(std::move(onTap), parent), m_coupon(coupon) {
        setObjectName(QStringLiteral("couponCard"));
        setAccessibleName(coupon.title);
        setFixedSize(cloud_metrics::kCouponCardWidth, cloud_metrics::kCouponCardHeight);
        // "规则 >" is a control of its own over the text the card paints: its own stop, its taps its own.
        m_rules = new TapArea(std::move(onRules), this);
        m_rules->setObjectName(QStringLiteral("couponRules"));
        m_rules->setAccessibleName(QStringLiteral("规则"));
        m_rules->setAttribute(Qt::WA_NoMousePropagation);
        m_rules->setGeometry(CouponSection::rulesRect(this));
    }
    QWidget *rules() const { return m_rules; }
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
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setBrush(ThemeHelper::cardColor());
        p.setPen(selected ? QPen(ThemeHelper::primaryColor(), 2) : QPen(ThemeHelper::dividerColor(), 1));
        p.drawRoundedRect(box, radius, radius);

        const QRectF panel(box.left() + 1, box.top() + 1, cloud_metrics::kCouponPanelWidth, box.height() - 2);
        QPainterPath panelPath;
        panelPath.addRoundedRect(panel, 3, 3);
        p.setPen(Qt::NoPen);
        p.fillPath(panelPath, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1));
        const QString amount = CouponSection::amountText(m_coupon.discountAmount);
        const bool unlimited = m_coupon.condition == QLatin1String("nothing");
        const QFont amountFont = pixelFont(font(), tokens::type().title, true);
        const QFont noteFont = pixelFont(font(), tokens::type().caption, false);
        const int amountHeight = QFontMetrics(amountFont).height();
        const int noteHeight = unlimited ? QFontMetrics(noteFont).height() + tokens::spacing().xs : 0;
        const qreal top = panel.center().y() - (amountHeight + noteHeight) / 2.0;
        p.setFont(amountFont);
        p.setPen(ThemeHelper::primaryColor());
        p.drawText(QRectF(panel.left(), top, panel.width(), amountHeight), Qt::AlignCenter, amount);
        if (unlimited) {
            p.setFont(noteFont);
            p.setPen(tokens::cloudShop().couponNote);
            p.drawText(QRectF(panel.left(), top + amountHeight + tokens::spacing().xs, panel.width(),
                              noteHeight - tokens::spacing().xs),
                       Qt::AlignCenter, QStringLiteral("无限制"));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::backgroundColor());
        const qreal step = (panel.height() - cloud_metrics::kCouponDots * cloud_metrics::kCouponDotSize) /
                           (cloud_metrics::kCouponDots + 1);
        for (int i = 0; i < cloud_metrics::kCouponDots; ++i)
            p.drawEllipse(QRectF(panel.right() - cloud_metrics::kCouponDotSize / 2.0,
                                 panel.top() + step + i * (cloud_metrics::kCouponDotSize + step),
                                 cloud_metrics::kCouponDotSize, cloud_metrics::kCouponDotSize));

        const int pad = tokens::spacing().m;
        const QRectF right(panel.right() + pad, box.top() + pad, box.right() - panel.right() - 2 * pad,
                           box.height() - 2 * pad);
        const QFont titleFont = pixelFont(font(), tokens::type().body, false);
        const QFontMetrics titleMetrics(titleFont);
        p.setFont(titleFont);
        p.setPen(ThemeHelper::textColor());
        const qreal titleWidth = right.width() - (selected ? cloud_metrics::kChoiceCheckSize : 0);
        p.drawText(QRectF(right.left(), right.top(), titleWidth, titleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(titleMetrics, m_coupon.title, Qt::ElideRight, int(titleWidth)));
        const QFont small = rulesFont(font());
        const int smallHeight = QFontMetrics(small).height();
        p.setFont(small);
        p.setPen(ThemeHelper::secondaryTextColor());
        const qreal validTop = right.top() + titleMetrics.height() + 6;
        p.drawText(QRectF(right.left(), validTop, right.width(), smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   CouponSection::validityText(m_coupon.validEnd));
        p.setPen(ThemeHelper::primaryColor());
        p.drawText(CouponSection::rulesRect(this), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("规则 >"));
        if (selected)
            IconFont::paint(p,
                            QRectF(width() - 6 - cloud_metrics::kChoiceCheckSize, 6, cloud_metrics::kChoiceCheckSize,
                                   cloud_metrics::kChoiceCheckSize),
                            QStringLiteral("check_circle"), ThemeHelper::primaryColor());
    }

private:
    cloud::UserCoupon m_coupon;
    TapArea *m_rules = nullptr;
};

} // namespace

QString CouponSection::amountText(const QString &discountAmount) {
    bool ok = false;
    const double value = discountAmount.trimmed().toDouble(&ok);
    return (ok ? FileSizeFormatter::formatNumber(value) : discountAmount) + QStringLiteral("元");
}

QString CouponSection::validityText(const QString &validEnd) {
    QDateTime end = QDateTime::fromString(validEnd, Qt::ISODateWithMs);
    if (!end.isValid())
        end = QDateTime::fromString(validEnd, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate date = end.isValid() ? end.date() : QDate::fromString(validEnd, Qt::ISODate);
    // A text that is no date is shown as it came.
    return QStringLiteral("有效期至") + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : validEnd);
}

QRect CouponSection::rulesRect(const QWidget *card) {
    const QFontMetrics metrics(rulesFont(card->font()));
    const int pad = tokens::spacing().m;
    const int width = metrics.horizontalAdvance(QStringLiteral("规则 >")) + 4;
    const int height = metrics.height() + 4;
    return {card->width() - pad - width, card->height() - pad - height, width, height};
}

bool CouponSection::isLoading() const { return m_state->isLoading(); }

bool CouponSection::isCardSelected(const QWidget *card) { return card && card->property("selected").toBool(); }

CouponSection::CouponSection(ApiService &api, std::function<void(const QString &)> onCouponSelected, Clock clock,
                             QWidget *parent)
    : QWidget(parent), m_api(api), m_onCouponSelected(std::move(onCouponSelected)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
    setObjectName(QStringLiteral("couponSection"));
    auto *cards = new QWidget;
    m_flow = new WrapLayout(tokens::spacing().m, cards);
    m_keys = new ArrowKeyGroup(cards, Qt::Horizontal, [this] { return m_cards; });
    LoadStateView::Options look;
    look.emptyText = QStringLiteral("暂无可用优惠券");
    look.onRetry = [this] { fetchCoupons(); };
    m_state = new LoadStateView(new CouponGridSkeleton, cards, look);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new TitledBlock(QStringLiteral("优惠券："), m_state, this));
    fetchCoupons();
}

void CouponSection::setSelectedCouponId(const QString &couponId) {
    m_selectedId = couponId;
    markSelection();
    if (!isLoading() && m_lastFetch && m_lastFetch->secsTo(m_clock()) > kRefreshAfterSeconds)
        fetchCoupons();
}

void CouponSection::fetchCoupons() {
    ApiService *api = &m_api;
    m_tasks.start(m_state->load<cloud::UserCoupon>(
        [api]() -> QCoro::Task<QList<cloud::UserCoupon>> {
            co_return co_await cloud::UserCouponApi(*api).getCoupons();
        },
        QStringLiteral("获取优惠券失败: "),
        [this](const QList<cloud::UserCoupon> &coupons) {
            m_coupons = coupons;
            m_lastFetch = m_clock();
            rebuildCards();
        }));
}

void CouponSection::rebuildCards() {
    for (QWidget *card : std::as_const(m_cards)) {
        m_flow->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const cloud::UserCoupon &coupon : std::as_const(m_coupons)) {
        const QString id = coupon.id;
        auto *card = new CouponCard(
            coupon,
            [this, id] {
                if (m_onCouponSelected)
                    m_onCouponSelected(id == m_selectedId ? QString() : id);
            },
            [this, coupon] { showRules(coupon); }, m_flow->parentWidget());
        m_flow->addWidget(card);
        m_keys->watch(card);
        m_cards.append(card);
    }
    QList<QWidget *> stops;
    for (QWidget *card : std::as_const(m_cards))
        stops << card << static_cast<CouponCard *>(card)->rules();
    placeInTabChain(m_flow->parentWidget(), stops);
    markSelection();
}

void CouponSection::markSelection() {
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        static_cast<CouponCard *>(m_cards.at(i))->setSelected(m_coupons.at(i).id == m_selectedId);
}

void CouponSection::showRules(const cloud::UserCoupon &coupon) {
    const QString rules = coupon.useRules && !coupon.useRules->isEmpty()
                              ? *coupon.useRules
                              : QStringLiteral("<p>该优惠券暂无详细规则说明。</p>");
    m_tasks.start(HtmlContentDialog::showContent(this, QStringLiteral("优惠券使用规则"), rules));
}

} // namespace kivo

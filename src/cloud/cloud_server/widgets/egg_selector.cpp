#include "cloud_server/widgets/egg_selector.h"

#include "api/cloud/eggs_api.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/egg_grid_skeleton.h"
#include "cloud_server/widgets/tab_chain.h"
#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "images/image_loader.h"
#include "images/shown_picture.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/cloud_shop_style.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/safe_html_view.h"
#include "views/wrap_layout.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kEggDescriptionMaxHeight = 80;
constexpr int kEggCheckDisc = 24;
constexpr int kEggCheckGlyph = 16;
constexpr int kEggCheckInset = 6;

// The description's look over the darkened picture, the same in every theme.
QString descriptionStyles() {
    const CloudShopStyle &shop = tokens::cloudShop();
    const QString size = QString::number(tokens::type().label);
    return QStringLiteral("body { color: ") + cssColor(shop.pictureText) + QStringLiteral("; font-size: ") + size +
           QStringLiteral("px; margin: 0; padding: 0; }\np { margin-top: 0; margin-bottom: 8px; }\nspan { color: ") +
           cssColor(shop.pictureAccent) + QStringLiteral("; font-weight: bold; }\na { color: ") +
           cssColor(shop.pictureLink) + QStringLiteral("; text-decoration: none; }\n");
}

// An egg: its picture under a shade, the name and the description at the bottom, a check on the chosen one.
class EggCard : public TapArea {
public:
    EggCard(const cloud::Egg &egg, ImageLoader *images, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("eggCard"));
        setAccessibleName(egg.name);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(EggSelector::kCardWidth, EggSelector::kCardHeight);
        auto *column = new QVBoxLayout(this);
        const int pad = tokens::spacing().m;
        column->setContentsMargins(pad, pad, pad, pad);
        column->setSpacing(6);
        column->addStretch();
        auto *name = new QLabel(egg.name, this);
        name->setObjectName(QStringLiteral("eggName"));
        name->setTextFormat(Qt::PlainText);
        name->setFont(pixelFont(name->font(), tokens::type().dialogTitle, true));
        name->setStyleSheet(QStringLiteral("color: ") + cssColor(tokens::cloudShop().pictureText) +
                            QStringLiteral(";"));
        column->addWidget(name);
        m_description = new SafeHtmlView(this);
        m_description->setObjectName(QStringLiteral("eggDescription"));
        AppStyle::setSurface(m_description, AppStyle::Surface::transparent);
        m_description->viewport()->setAutoFillBackground(false);
        m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_description->document()->setDocumentMargin(0);
        m_description->setExtraStyles(descriptionStyles);
        m_description->setHtmlContent(egg.description);
        const int contentHeight = int(m_description->document()->size().height()) + 2;
        m_description->setFixedHeight(std::min(kEggDescriptionMaxHeight, contentHeight));
        // A click on the text chooses the card like a click anywhere else on it.
        m_description->viewport()->installEventFilter(this);
        column->addWidget(m_description);
        if (images && !egg.background.isEmpty()) {
            m_shown.show(*images, QUrl(egg.background), pictureBox().size().toSize(), this,
                         [this](const QImage &image) {
                             m_picture = image;
                             update();
                         });
        }
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        update();
    }
    SafeHtmlView *description() const { return m_description; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            tap();
        return TapArea::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box = pictureBox();
        QPainterPath clip;
        clip.addRoundedRect(box, tokens::radius().small, tokens::radius().small);
        p.fillPath(clip, ThemeHelper::cardColor());
        p.save();
        p.setClipPath(clip);
        if (!m_picture.isNull()) {
            const QSize scaled = m_picture.size().scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center().x() - scaled.width() / 2.0, box.center().y() - scaled.height() / 2.0,
                                scaled.width(), scaled.height());
            p.drawImage(target, m_picture);
        }
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(0.75, ThemeHelper::shadeColor(0.5));
        shade.setColorAt(0.9, ThemeHelper::shadeColor(0.8));
        shade.setColorAt(1, ThemeHelper::shadeColor(0.8));
        p.fillRect(box, shade);
        p.restore();
        if (property("selected").toBool()) {
            p.setPen(QPen(ThemeHelper::primaryColor(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, tokens::radius().medium, tokens::radius().medium);
            const QRectF disc(width() - kEggCheckInset - kEggCheckDisc, kEggCheckInset, kEggCheckDisc, kEggCheckDisc);
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::primaryColor());
            p.drawEllipse(disc);
            const qreal inset = (kEggCheckDisc - kEggCheckGlyph) / 2.0;
            IconFont::paint(p, disc.adjusted(inset, inset, -inset, -inset), QStringLiteral("check"),
                            ThemeHelper::onAccentColor());
        }
    }

private:
    // The card inside its one-pixel margin; the picture covers it.
    QRectF pictureBox() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

    SafeHtmlView *m_description;
    QImage m_picture;
    ShownPicture m_shown;
};

} // namespace

bool EggSelector::isCardSelected(const QWidget *card) { return card && card->property("selected").toBool(); }

EggSelector::EggSelector(ApiService &api, ImageLoader *images, QString nestId,
                         std::function<void(const QString &)> onEggSelected, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_nestId(std::move(nestId)),
      m_onEggSelected(std::move(onEggSelected)) {
    setObjectName(QStringLiteral("eggSelector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *cards = new QWidget;
    m_flow = new WrapLayout(tokens::spacing().m, cards);
    m_keys = new ArrowKeyGroup(cards, Qt::Horizontal, [this] { return m_cards; });
    LoadStateView::Options look;
    look.emptyText = QStringLiteral("暂无可用部署包");
    look.onRetry = [this] { fetchEggs(); };
    m_state = new LoadStateView(new EggGridSkeleton, cards, look, this);
    column->addWidget(m_state);
    fetchEggs();
}

void EggSelector::setEggId(const std::optional<QString> &eggId) {
    m_eggId = eggId;
    markSelection();
}

void EggSelector::setNestId(const QString &nestId) {
    if (nestId == m_nestId)
        return;
    m_nestId = nestId;
    fetchEggs();
}

void EggSelector::fetchEggs() {
    ApiService *api = &m_api;
    const QString nestId = m_nestId;
    m_tasks.start(m_state->load<cloud::Egg>(
        [api, nestId]() -> QCoro::Task<QList<cloud::Egg>> { co_return co_await cloud::EggsApi(*api).getEggs(nestId); },
        QStringLiteral("获取部署包数据失败: "),
        [this](const QList<cloud::Egg> &eggs) {
            m_eggs = eggs;
            rebuildCards();
            if (eggs.isEmpty() || (m_eggId && !m_eggId->isEmpty()))
                return;
            // Reported after this change is shown, as if the first card had been tapped.
            const QString first = QString::number(eggs.first().id);
            QPointer<EggSelector> self(this);
            QTimer::singleShot(0, this, [self, first] {
                if (self && (!self->m_eggId || self->m_eggId->isEmpty()) && self->m_onEggSelected)
                    self->m_onEggSelected(first);
            });
        }));
}

bool EggSelector::isLoading() const { return m_state->isLoading(); }

void EggSelector::rebuildCards() {
    for (QWidget *card : std::as_const(m_cards)) {
        m_flow->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const cloud::Egg &egg : std::as_const(m_eggs)) {
        const QString id = QString::number(egg.id);
        auto *card = new EggCard(
            egg, m_images,
            [this, id] {
                if (m_onEggSelected)
                    m_onEggSelected(id);
            },
            m_flow->parentWidget());
        m_flow->addWidget(card);
        m_keys->watch(card);
        m_cards.append(card);
    }
    placeInTabChain(m_flow->parentWidget(), m_cards);
    markSelection();
}

void EggSelector::markSelection() {
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        static_cast<EggCard *>(m_cards.at(i))->setSelected(m_eggId && *m_eggId == QString::number(m_eggs.at(i).id));
}

} // namespace kivo

#include "cloud_server/widgets/package_selector.h"

#include "cloud_server/widgets/egg_selector.h"
#include "cloud_server/widgets/integration_selector.h"
#include "controls/tap_area.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kKindUnderline = 2;

// A kind's label over its underline; the chosen one is bold in the primary colour.
class KindTab : public TapArea {
public:
    KindTab(const QString &label, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_label(label) {
        setObjectName(QStringLiteral("packageKindTab"));
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(pixelFont(font(), tokens::type().title, true));
        setFixedSize(metrics.horizontalAdvance(label) + 2 * tokens::spacing().l + 2,
                     metrics.height() + 2 * tokens::spacing().s + kKindUnderline);
    }
    void setSelected(bool selected) {
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const bool selected = property("selected").toBool();
        QPainter p(this);
        p.setFont(pixelFont(font(), tokens::type().title, selected));
        p.setPen(selected ? ThemeHelper::primaryColor() : ThemeHelper::textColor());
        p.drawText(rect().adjusted(0, 0, 0, -kKindUnderline), Qt::AlignCenter, m_label);
        if (selected)
            p.fillRect(QRect(0, height() - kKindUnderline, width(), kKindUnderline), ThemeHelper::primaryColor());
    }

private:
    QString m_label;
};

} // namespace

bool PackageSelector::isTabSelected(const QWidget *tab) { return tab && tab->property("selected").toBool(); }

PackageSelector::PackageSelector(ApiService &api, ImageLoader *images, Options options, QWidget *parent)
    : QWidget(parent), m_api(api), m_images(images), m_options(std::move(options)) {
    setObjectName(QStringLiteral("packageSelector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::spacing().l);
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(tokens::spacing().l);
    for (const cloud::ServerType &type : std::as_const(m_options.serverTypes)) {
        const QString key = type.typeKey;
        auto *tab = new KindTab(
            type.typeLabel,
            [this, key] {
                if (m_options.onPackageTypeChanged)
                    m_options.onPackageTypeChanged(key);
            },
            this);
        tab->setProperty("typeKey", key);
        tabRow->addWidget(tab);
        m_tabs.append(tab);
    }
    tabRow->addStretch();
    column->addLayout(tabRow);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
}

void PackageSelector::setState(const State &state) {
    const bool kindChanged = m_first || state.packageType != m_state.packageType;
    m_first = false;
    m_state = state;
    for (QWidget *tab : std::as_const(m_tabs))
        static_cast<KindTab *>(tab)->setSelected(tab->property("typeKey").toString() == m_state.packageType);
    if (kindChanged) {
        // The other kind's selector goes with its state; coming back makes it anew.
        for (QWidget *old : {static_cast<QWidget *>(m_eggs.data()), static_cast<QWidget *>(m_integrations.data())}) {
            if (old) {
                old->hide();
                old->deleteLater();
            }
        }
        m_eggs = nullptr;
        m_integrations = nullptr;
        if (m_state.packageType == QLatin1String("egg")) {
            m_eggs = new EggSelector(m_api, m_images, m_state.nestId, m_options.onEggSelected, this);
            m_body->addWidget(m_eggs);
        } else if (m_state.packageType == QLatin1String("integration")) {
            IntegrationSelector::Options options;
            options.nestId = m_state.nestId;
            options.onIntegrationSelected = m_options.onIntegrationSelected;
            options.searchDelayMs = m_options.searchDelayMs;
            m_integrations = new IntegrationSelector(m_api, m_images, options, this);
            m_body->addWidget(m_integrations);
        }
    }
    if (m_eggs) {
        m_eggs->setEggId(m_state.eggId);
        m_eggs->setNestId(m_state.nestId);
    }
    if (m_integrations) {
        m_integrations->setIntegrationId(m_state.integrationId);
        m_integrations->setNestId(m_state.nestId);
    }
}

} // namespace kivo

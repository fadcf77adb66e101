#include "pages/cloud_server/select_package/purchase_price_bar.h"

#include "controls/app_button.h"
#include "pages/cloud_server/widgets/agreement_link.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "theme/tokens/wallet_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kBarShadowHeight = 6;

QString link(const QString &key, const QString &text) {
    return QStringLiteral("<a href=\"") + key + QStringLiteral("\" style=\"color: ") +
           cssColor(ThemeHelper::primaryColor()) + QStringLiteral("; text-decoration: none;\">") + text +
           QStringLiteral("</a>");
}

} // namespace

PurchasePriceBar::PurchasePriceBar(ApiService &api, std::function<void()> onBuy, QWidget *parent)
    : QWidget(parent), m_api(api), m_onBuy(std::move(onBuy)) {
    setObjectName(QStringLiteral("purchasePriceBar"));
    auto *row = new QHBoxLayout(this);
    const int pad = tokens::spacing().l;
    row->setContentsMargins(pad, pad + kBarShadowHeight, pad, pad);
    row->setSpacing(pad);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::spacing().xs);
    m_price = new QLabel(this);
    m_price->setObjectName(QStringLiteral("priceLabel"));
    m_price->setTextFormat(Qt::RichText);
    m_price->setFont(pixelFont(m_price->font(), tokens::type().title, false));
    texts->addWidget(m_price);
    m_agreements = new QLabel(this);
    m_agreements->setObjectName(QStringLiteral("agreementLine"));
    m_agreements->setTextFormat(Qt::RichText);
    m_agreements->setFont(pixelFont(m_agreements->font(), tokens::type().caption, false));
    m_agreements->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_agreements, &QLabel::linkActivated, this,
            [this](const QString &key) { openAgreement(this, m_api, key); });
    texts->addWidget(m_agreements);
    row->addLayout(texts, 1);

    AppButtonOptions buy;
    buy.text = QStringLiteral("购买");
    buy.loadingText = QStringLiteral("请稍等...");
    buy.padding = QMargins(32, 16, 32, 16);
    buy.borderRadius = int(tokens::radius().small);
    buy.fontSize = tokens::type().body;
    m_buy = new AppButton(buy, this);
    m_buy->setObjectName(QStringLiteral("buyButton"));
    row->addWidget(m_buy, 0, Qt::AlignVCenter);
    render();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &PurchasePriceBar::render);
}

void PurchasePriceBar::setState(bool isLoadingPrice, const std::optional<QString> &price, const QString &unit) {
    m_loading = isLoadingPrice;
    m_priceValue = price;
    m_unit = unit;
    render();
}

QString PurchasePriceBar::priceText() const {
    QTextDocument document;
    document.setHtml(m_price->text());
    return document.toPlainText();
}

void PurchasePriceBar::render() {
    if (m_loading) {
        m_price->setText(QStringLiteral("正在计算价格..."));
    } else {
        const QString amount =
            m_priceValue ? QStringLiteral("￥") + m_priceValue->toHtmlEscaped() : QStringLiteral("--");
        m_price->setText(QStringLiteral("价格: <span style=\"color: ") + cssColor(tokens::wallet().price) +
                         QStringLiteral("; font-weight: bold;\">") + amount + QStringLiteral("</span> / ") +
                         m_unit.toHtmlEscaped());
    }
    const QString plain = QStringLiteral("<span style=\"color: ") + cssColor(ThemeHelper::secondaryTextColor()) +
                          QStringLiteral(";\">%1</span>");
    m_agreements->setText(plain.arg(QStringLiteral("创建即表示同意并阅读")) +
                          link(QStringLiteral("cloudserver_agreement"), QStringLiteral("《云服服务协议》")) +
                          plain.arg(QStringLiteral(" 含 ")) +
                          link(QStringLiteral("cloudserver_feerules"), QStringLiteral("《云服收费规则》")) +
                          plain.arg(QStringLiteral(" 与 ")) +
                          link(QStringLiteral("cloudserver_delete"), QStringLiteral("《云服删服策略》")));
    const bool canBuy = !m_loading && m_priceValue.has_value();
    m_buy->setOnPressed(canBuy ? m_onBuy : nullptr);
}

void PurchasePriceBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ShadowStyle &shadow = tokens::shadow().bar;
    QLinearGradient fade(0, 0, 0, kBarShadowHeight);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(1, shadow.color);
    p.fillRect(QRect(0, 0, width(), kBarShadowHeight), fade);
    p.fillRect(rect().adjusted(0, kBarShadowHeight, 0, 0), ThemeHelper::cardColor());
}

} // namespace kivo

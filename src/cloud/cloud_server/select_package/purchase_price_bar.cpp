#include "cloud_server/select_package/purchase_price_bar.h"

#include "cloud_server/widgets/agreement_link.h"
#include "controls/app_button.h"
#include "controls/key_press.h"
#include "controls/text_button.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "theme/tokens/wallet_colors.h"
#include "views/busy_spinner.h"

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
    : PurchasePriceBar(api, std::move(onBuy), Texts(), parent) {}

PurchasePriceBar::PurchasePriceBar(ApiService &api, std::function<void()> onBuy, Texts labels, QWidget *parent)
    : QWidget(parent), m_api(api), m_onBuy(std::move(onBuy)), m_texts(std::move(labels)) {
    setObjectName(QStringLiteral("purchasePriceBar"));
    auto *row = new QHBoxLayout(this);
    const int pad = tokens::spacing().l;
    row->setContentsMargins(pad, pad + kBarShadowHeight, pad, pad);
    row->setSpacing(pad);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::spacing().xs);
    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(tokens::spacing().s);
    m_spinner = new BusySpinner(tokens::type().title, 2, std::nullopt, this);
    m_spinner->setObjectName(QStringLiteral("priceSpinner"));
    m_spinner->hide();
    priceRow->addWidget(m_spinner);
    m_price = new QLabel(this);
    m_price->setObjectName(QStringLiteral("priceLabel"));
    m_price->setTextFormat(Qt::RichText);
    m_price->setFont(pixelFont(m_price->font(), tokens::type().title, false));
    priceRow->addWidget(m_price);
    m_retry = new TextButton(QStringLiteral("重试"), TextButton::Tone::primary, this);
    m_retry->setObjectName(QStringLiteral("priceRetry"));
    m_retry->hide();
    priceRow->addWidget(m_retry);
    priceRow->addStretch(1);
    texts->addLayout(priceRow);
    m_agreements = new QLabel(this);
    m_agreements->setObjectName(QStringLiteral("agreementLine"));
    m_agreements->setTextFormat(Qt::RichText);
    m_agreements->setFont(pixelFont(m_agreements->font(), tokens::type().caption, false));
    linksOnKeys(m_agreements);
    connect(m_agreements, &QLabel::linkActivated, this,
            [this](const QString &key) { openAgreement(this, m_api, key); });
    texts->addWidget(m_agreements);
    row->addLayout(texts, 1);

    AppButtonOptions buy;
    buy.text = m_texts.button;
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

void PurchasePriceBar::setPriceFailure(bool failed, std::function<void()> onRetry) {
    m_failed = failed;
    disconnect(m_retry, &TextButton::clicked, this, nullptr);
    if (onRetry)
        connect(m_retry, &TextButton::clicked, this, std::move(onRetry));
    render();
}

QString PurchasePriceBar::priceText() const {
    QTextDocument document;
    document.setHtml(m_price->text());
    return document.toPlainText();
}

void PurchasePriceBar::render() {
    const QString label = QStringLiteral("价格: ");
    const auto bold = [](const QColor &color, const QString &text) {
        return QStringLiteral("<span style=\"color: ") + cssColor(color) + QStringLiteral("; font-weight: bold;\">") +
               text + QStringLiteral("</span>");
    };
    m_spinner->setVisible(m_loading && m_texts.loadingSpinner);
    m_retry->setVisible(m_failed && !m_loading);
    if (m_loading) {
        m_price->setText(m_texts.loadingAfterLabel ? label + bold(ThemeHelper::textColor(), m_texts.loading)
                                                   : m_texts.loading);
    } else {
        const QString sign = m_priceValue || m_texts.currencyWithoutPrice ? m_texts.currency : QString();
        const QString amount = sign + (m_priceValue ? m_priceValue->toHtmlEscaped() : QStringLiteral("--"));
        const QString unit = m_unit.isEmpty() ? QString() : QStringLiteral(" / ") + m_unit.toHtmlEscaped();
        // A price that failed reads "--" as none does; "重试" beside it tells the two apart.
        m_price->setText(label + bold(tokens::wallet().price, amount) + unit);
    }
    const QString plain = QStringLiteral("<span style=\"color: ") + cssColor(ThemeHelper::secondaryTextColor()) +
                          QStringLiteral(";\">%1</span>");
    QString agreements;
    for (const AgreementPart &part : m_texts.agreements)
        agreements += part.key.isEmpty() ? plain.arg(part.text.toHtmlEscaped()) : link(part.key, part.text);
    m_agreements->setText(agreements);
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

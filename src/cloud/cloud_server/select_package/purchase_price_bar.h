#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class ApiService;
class AppButton;
class BusySpinner;
class TextButton;

// The bar under an order page: the price or its loading text, the agreements, and the order button, which
// works only while a price is shown. The texts default to the purchase page's; the other order pages name theirs.
class PurchasePriceBar : public QWidget {
    Q_OBJECT
public:
    // One piece of the agreement line: a link when `key` names an agreement, else plain text.
    struct AgreementPart {
        QString text;
        QString key;
    };
    struct Texts {
        QString button = QStringLiteral("购买");
        QString loading = QStringLiteral("正在计算价格...");
        bool loadingSpinner = false;
        bool loadingAfterLabel = false; // "价格: " stays in front of the loading text
        QString currency = QStringLiteral("￥");
        bool currencyWithoutPrice = false; // "--" keeps the currency sign
        QList<AgreementPart> agreements = {
            {QStringLiteral("创建即表示同意并阅读"), {}},
            {QStringLiteral("《云服服务协议》"), QStringLiteral("cloudserver_agreement")},
            {QStringLiteral(" 含 "), {}},
            {QStringLiteral("《云服收费规则》"), QStringLiteral("cloudserver_feerules")},
            {QStringLiteral(" 与 "), {}},
            {QStringLiteral("《云服删服策略》"), QStringLiteral("cloudserver_delete")}};
    };

    PurchasePriceBar(ApiService &api, std::function<void()> onBuy, QWidget *parent = nullptr);
    PurchasePriceBar(ApiService &api, std::function<void()> onBuy, Texts texts, QWidget *parent = nullptr);

    // price: none reads "--" and leaves the button inert. An empty unit leaves out " / unit".
    void setState(bool isLoadingPrice, const std::optional<QString> &price, const QString &unit);
    // The price did not load: it says so, with "重试" that runs `onRetry`.
    void setPriceFailure(bool failed, std::function<void()> onRetry);

    QLabel *priceLabel() const { return m_price; }
    QLabel *agreementLabel() const { return m_agreements; }
    AppButton *buyButton() const { return m_buy; }
    // The price line as plain text ("价格: ￥12.5 / 月").
    QString priceText() const;
    BusySpinner *spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ApiService &m_api;
    std::function<void()> m_onBuy;
    Texts m_texts;
    bool m_loading = true;
    std::optional<QString> m_priceValue;
    QString m_unit;
    QLabel *m_price = nullptr;
    QLabel *m_agreements = nullptr;
    TextButton *m_retry = nullptr;
    bool m_failed = false;
    BusySpinner *m_spinner = nullptr;
    AppButton *m_buy = nullptr;
};

} // namespace kivo

#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class ApiService;
class AppButton;

// The bar under an order page: the price or "正在计算价格...", the agreements, and the order button, which
// works only while a price is shown.
class PurchasePriceBar : public QWidget {
    Q_OBJECT
public:
    PurchasePriceBar(ApiService &api, std::function<void()> onBuy, QWidget *parent = nullptr);

    // price: none reads "--" and leaves the button inert.
    void setState(bool isLoadingPrice, const std::optional<QString> &price, const QString &unit);

    QLabel *priceLabel() const { return m_price; }
    QLabel *agreementLabel() const { return m_agreements; }
    AppButton *buyButton() const { return m_buy; }
    // The price line as plain text ("价格: ￥12.5 / 月").
    QString priceText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ApiService &m_api;
    std::function<void()> m_onBuy;
    bool m_loading = true;
    std::optional<QString> m_priceValue;
    QString m_unit;
    QLabel *m_price = nullptr;
    QLabel *m_agreements = nullptr;
    AppButton *m_buy = nullptr;
};

} // namespace kivo

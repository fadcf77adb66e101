#include "payments/payment_order_column.h"
#include "theme/tokens/wallet_colors.h"

#include "controls/app_button.h"
#include "controls/key_press.h"
#include "payments/pay_type_tile.h"
#include "payments/payment_box.h"
#include "payments/payment_state.h"
#include "payments/payment_text.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kCodeBox = 300;
} // namespace

PaymentOrderColumn::PaymentOrderColumn(ImageLoader &images, const QStringList &payTypes, Callbacks callbacks,
                                       QWidget *parent)
    : QWidget(parent) {
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);

    auto *box = new PaymentBox(this);
    box->setFixedSize(kCodeBox, kCodeBox);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_codeArea = new PaymentCodeArea(images, std::move(callbacks.codeArea), box);
    boxLayout->addWidget(m_codeArea);
    column->addWidget(box, 0, Qt::AlignHCenter);

    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    options->addStretch();
    const auto &all = PaymentState::allPayTypes();
    QList<QWidget *> tiles;
    for (const QString &key : payTypes) {
        const auto it =
            std::find_if(all.begin(), all.end(), [&key](const PaymentState::PayType &type) { return type.key == key; });
        auto *tile = new PayTypeTile(
            *it, [choose = callbacks.choosePayType, key] { choose(key); }, this);
        m_tiles.insert(key, tile);
        tiles.append(tile);
        options->addWidget(tile);
    }
    // Left and Right move between the pay types, Enter or Space chooses one.
    new ArrowKeyGroup(this, Qt::Horizontal, [tiles] { return tiles; });
    options->addStretch();
    column->addLayout(options);
    column->addStretch();

    auto *bar = new PaymentBox(this, false);
    bar->setFixedHeight(60);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 0, 20, 0);
    barRow->addWidget(payment_text::label(QStringLiteral("订单金额: "), 16, true, bar));
    m_orderAmount = payment_text::label(QString(), 16, true, bar);
    m_orderAmount->setObjectName(QStringLiteral("orderAmount"));
    barRow->addWidget(m_orderAmount);
    barRow->addStretch();
    AppButtonOptions pay;
    pay.width = 100;
    pay.height = 36;
    pay.text = QStringLiteral("确认支付");
    pay.loadingText = QStringLiteral("支付中...");
    pay.padding = {8, 4, 8, 4};
    pay.onPressed = std::move(callbacks.pay);
    m_payButton = new AppButton(pay, bar);
    m_payButton->setObjectName(QStringLiteral("balancePayButton"));
    barRow->addWidget(m_payButton);
    column->addWidget(bar);
    // The order bar's top border.
    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setObjectName(QStringLiteral("orderBarDivider"));
    m_divider->setAutoFillBackground(true);
    column->insertWidget(column->indexOf(bar), m_divider);
}

QWidget *PaymentOrderColumn::payTypeTile(const QString &payType) const { return m_tiles.value(payType); }

void PaymentOrderColumn::render(const PaymentState &state) {
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, ThemeHelper::dividerColor());
    m_divider->setPalette(palette);
    m_orderAmount->setText(QStringLiteral("¥ ") + state.amount());
    payment_text::setColor(m_orderAmount, tokens::wallet().price);

    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        it.value()->setChosen(it.key() == state.payType());

    m_payButton->setVisible(state.allowsBalance() && state.paysFromBalance());
    m_payButton->setLoading(state.isPaying());
    m_payButton->setButtonDisabled(!state.hasOrder());

    m_codeArea->render(state);
}

} // namespace kivo

#include "pages/store/store_page.h"

#include "api/wallet/user_property_api.h"
#include "controls/close_button.h"
#include "controls/tap_area.h"
#include "navigation/navigator.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "pages/store/recharge_options_widget.h"
#include "pages/store/store_dialog.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/wallet_colors.h"
#include "tooltips/custom_tooltip.h"
#include "utils/string_formatter.h"
#include "views/load_error_line.h"
#include "views/rounded_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {

// The balance comes from the server: what is no amount a person could read (not a plain decimal, or longer than any
// real balance) shows as "--" rather than pushing its card past the page.
QString shownBalance(const QString &balance) {
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,15}(\\.\\d{1,8})?$"));
    return amount.match(balance).hasMatch() ? StringFormatter::formatAmount(balance) : QStringLiteral("--");
}

// A pill of icon and label, washed in the hover colour under the pointer.
class StoreActionButton : public TapArea {
public:
    StoreActionButton(const QString &label, const QString &icon, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_label(label), m_icon(icon) {
        setObjectName(QStringLiteral("storeAction_") + label);
        setFixedHeight(40);
        setMinimumWidth(QFontMetrics(pixelFont(font(), 15, false)).horizontalAdvance(label) + 64);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::hoverColor());
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        const QFont f = pixelFont(font(), 15, false);
        const int textWidth = QFontMetrics(f).horizontalAdvance(m_label);
        const int left = (width() - (20 + 8 + textWidth)) / 2;
        IconFont::paint(p, QRectF(left, (height() - 20) / 2.0, 20, 20), m_icon, ThemeHelper::textColor());
        p.setFont(f);
        p.setPen(ThemeHelper::textColor());
        p.drawText(QRect(left + 28, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_label;
    QString m_icon;
};

class StorePageVerticalDivider : public QWidget {
public:
    explicit StorePageVerticalDivider(QWidget *parent) : QWidget(parent) { setFixedSize(1, 32); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

// "敬请期待" filled with the blue-to-violet gradient.
class GradientTitle : public QWidget {
public:
    explicit GradientTitle(QWidget *parent) : QWidget(parent) { setFixedHeight(72); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = pixelFont(font(), 56, true);
        const QString text = QStringLiteral("敬请期待");
        const QFontMetrics metrics(f);
        const int w = metrics.horizontalAdvance(text);
        const QPointF origin((width() - w) / 2.0, (height() + metrics.ascent() - metrics.descent()) / 2.0);
        QPainterPath path;
        path.addText(origin, f, text);
        QLinearGradient gradient(origin.x(), 0, origin.x() + w, 0);
        gradient.setColorAt(0, tokens::wallet().gradientStart);
        gradient.setColorAt(1, tokens::wallet().gradientEnd);
        p.fillPath(path, gradient);
    }
};

} // namespace

StorePage::StorePage(StoreServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_backdrop(QStringLiteral(":/assets/images/app/store_bg.png")) {
    setObjectName(QStringLiteral("StorePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    auto *top = new QHBoxLayout;
    auto *logo = new QLabel(this);
    logo->setPixmap(
        QPixmap(QStringLiteral(":/assets/images/app/store_logo.png")).scaledToHeight(40, Qt::SmoothTransformation));
    top->addWidget(logo);
    top->addStretch();
    m_close = new CloseButton(
        CloseButton::large(), [this] { closePage(); }, this);
    m_close->setObjectName(QStringLiteral("storeCloseButton"));
    top->addWidget(m_close);
    column->addLayout(top);
    column->addWidget(buildBalanceCard(), 0, Qt::AlignHCenter);
    column->addStretch();

    // Centred in the whole page, under the top row and the card.
    m_comingSoon = new QWidget(this);
    auto *notice = new QVBoxLayout(m_comingSoon);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->addWidget(new GradientTitle(m_comingSoon));
    auto *more = new QLabel(QStringLiteral("更多精彩功能正在开发中..."), m_comingSoon);
    more->setObjectName(QStringLiteral("storeComingSoon"));
    more->setFont(pixelFont(more->font(), 16, false));
    more->setAlignment(Qt::AlignCenter);
    // On the dark veil in every theme.
    more->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens::onAccent().mutedText)));
    notice->addWidget(more);
    m_comingSoon->lower();

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    fetchBalance();
}

QWidget *StorePage::buildBalanceCard() {
    auto *card = new RoundedBox([] { return ThemeHelper::cardColor(); }, 16, this);
    card->setObjectName(QStringLiteral("storeBalanceCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(14);

    auto *balanceBlock = new QWidget(card);
    auto *blockRow = new QHBoxLayout(balanceBlock);
    blockRow->setContentsMargins(0, 0, 0, 0);
    auto *coin = new QLabel(balanceBlock);
    coin->setPixmap(QPixmap(QStringLiteral(":/assets/images/app/store_m.png"))
                        .scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    blockRow->addWidget(coin);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(QStringLiteral("柯币"), balanceBlock);
    name->setFont(pixelFont(name->font(), 13, false));
    texts->addWidget(name);
    m_balanceLabel = new QLabel(shownBalance(m_balance), balanceBlock);
    m_balanceLabel->setObjectName(QStringLiteral("storeBalance"));
    m_balanceLabel->setFont(pixelFont(m_balanceLabel->font(), 22, true));
    AppStyle::setTextRole(m_balanceLabel, AppStyle::TextRole::primary);
    texts->addWidget(m_balanceLabel);
    // A balance that did not load says so under its "--", with 重试.
    m_balanceFailure = new LoadErrorLine(
        QStringLiteral("余额加载失败"), [this] { fetchBalance(); }, balanceBlock);
    m_balanceFailure->setObjectName(QStringLiteral("storeBalanceFailure"));
    m_balanceFailure->layout()->setContentsMargins(0, 0, 0, 0);
    m_balanceFailure->hide();
    texts->addWidget(m_balanceFailure);
    blockRow->addLayout(texts);
    new CustomTooltip(QStringLiteral("目前只能用于购买云服和云服自动续费"), balanceBlock, true, QPoint(0, 8));
    row->addWidget(balanceBlock);
    row->addWidget(new StorePageVerticalDivider(card));

    const QList<std::tuple<QString, QString, std::function<void()>>> actions{
        {QStringLiteral("充值"), QStringLiteral("account_balance_wallet"), [this] { m_tasks.start(openRecharge()); }},
        {QStringLiteral("消费记录"), QStringLiteral("receipt_long"),
         [this] { showStoreDialog(this, new ConsumeRecordPage(m_services.api), ConsumeRecordPage::kMaxDialogWidth); }},
        {QStringLiteral("CDK兑换"), QStringLiteral("redeem"), [this] { showCdkDialog(this, m_services); }}};
    bool first = true;
    for (const auto &[label, icon, onTap] : actions) {
        if (!first)
            row->addWidget(new StorePageVerticalDivider(card));
        first = false;
        auto *button = new StoreActionButton(label, icon, onTap, card);
        m_actions.insert(label, button);
        row->addWidget(button);
    }
    return card;
}

QWidget *StorePage::actionButton(const QString &label) const { return m_actions.value(label); }

void StorePage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QSize notice(width(), m_comingSoon->sizeHint().height());
    m_comingSoon->setGeometry(QRect(QPoint(0, (height() - notice.height()) / 2), notice));
}

void StorePage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!m_backdrop.isNull()) {
        const QSize scaled = m_backdrop.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.drawPixmap(target, m_backdrop);
    }
    p.fillRect(rect(), tokens::scrim().store);
}

void StorePage::fetchBalance() { m_tasks.start(runFetchBalance(this, m_generation.next(), &m_services.api)); }

QCoro::Task<void> StorePage::runFetchBalance(StorePage *self, quint64 ticket, ApiService *api) {
    UserPropertyApi client(*api);
    self->m_balanceFailure->hide();
    UserProperty property;
    try {
        property = co_await self->m_tasks.guard(client.getProperty());
    } catch (const std::exception &) {
        // The last balance stays (or "--"); the REST client has toasted why.
        if (self->m_generation.isCurrent(ticket))
            self->m_balanceFailure->show();
        co_return;
    }
    if (!self->m_generation.isCurrent(ticket))
        co_return;
    self->m_balance = property.balance;
    self->m_balanceLabel->setText(shownBalance(self->m_balance));
}

QCoro::Task<void> StorePage::openRecharge() {
    QPointer<StorePage> self(this);
    // The chosen amount of this opening, shared by the dialog's callbacks.
    // None after a refused amount: no order is asked for until the member picks one that can be ordered.
    auto chosen = std::make_shared<std::optional<double>>(10);
    ApiService *api = &m_services.api;
    PaymentDialog::Options options;
    options.amount = QStringLiteral("10");
    options.title = QStringLiteral("柯币充值");
    options.allowBalance = false;
    options.onGetQrCode = [api, chosen](QString payType) -> QCoro::Task<std::optional<PaymentQRCode>> {
        const std::optional<double> amount = *chosen;
        if (!amount)
            co_return std::nullopt;
        UserPropertyApi client(*api);
        const PaymentQRCode code = co_await client.balanceRecharge(payType, *amount);
        co_return code;
    };
    options.onSuccess = [self] {
        if (self)
            self->fetchBalance();
    };
    options.leftPanelBuilder = [chosen](PaymentDialog &dialog) -> QWidget * {
        QPointer<PaymentDialog> owner(&dialog);
        return new RechargeOptionsWidget(
            [chosen, owner](const RechargeAmount &amount) {
                *chosen = amount.refused ? std::nullopt : std::optional<double>(amount.value);
                if (owner)
                    owner->updateAmount(amount.text);
            },
            int(chosen->value_or(10)));
    };
    auto *dialog = new PaymentDialog(this, m_services.payment(), std::move(options));
    // The top-up is on the balance as soon as it is paid, whether or not the member confirms it.
    connect(dialog, &PaymentDialog::paid, this, &StorePage::fetchBalance);
    m_recharge = dialog;
    dialog->open();
    QPointer<PaymentDialog> guard(dialog);
    if (guard && !guard->isFinished())
        co_await m_tasks.guard(qCoro(dialog, &OverlayDialog::finished));
}

void StorePage::closePage() {
    Navigator *navigator = &m_services.navigator;
    const QVariant extra = navigator->currentExtra();
    if (extra.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = extra.toMap();
        const QVariant from = map.value(QStringLiteral("from"));
        if (from.typeId() == QMetaType::QString) {
            navigator->go(from.toString(), map.value(QStringLiteral("fromExtra")));
            return;
        }
    }
    if (navigator->canPop())
        navigator->pop();
}

} // namespace kivo

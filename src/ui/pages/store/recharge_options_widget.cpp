#include "pages/store/recharge_options_widget.h"

#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace kivo {

namespace {

constexpr int kRechargeOptionsWidgetCardWidth = 140;
constexpr int kRechargeOptionsWidgetCardHeight = 90;

void paintCardFrame(QPainter &p, const QRect &rect, bool selected, bool hovering) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ThemeHelper::primaryColor();
    p.setBrush(selected ? ThemeHelper::withOpacity(primary, 0.08) : ThemeHelper::cardColor());
    QColor border = ThemeHelper::dividerColor();
    if (selected)
        border = primary;
    else if (hovering)
        border = ThemeHelper::withOpacity(primary, 0.5);
    p.setPen(QPen(border, selected ? 2 : 1));
    p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 8, 8);
}

// The text of a reported number: an integer without decimals, a typed decimal as a parsed number
// keeps its point (12.5, 100.0). Nothing for a number the order cannot carry as typed: from 15 digits
// on, a double no longer holds every whole number or decimal, and its text would turn into an exponent.
std::optional<QString> amountText(double value, bool typedDecimal) {
    constexpr double kRechargeLimit = 1e15;
    if (!std::isfinite(value) || value < 0 || value >= kRechargeLimit)
        return std::nullopt;
    if (!typedDecimal)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')) || text.toDouble() != value)
        return std::nullopt;
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// ---- RechargeCard ---------------------------------------------------------------------------------

RechargeCard::RechargeCard(int amount, int price, QWidget *parent) : QWidget(parent), m_amount(amount), m_price(price) {
    setObjectName(QStringLiteral("rechargeCard_%1").arg(amount));
    setFixedSize(kRechargeOptionsWidgetCardWidth, kRechargeOptionsWidgetCardHeight);
    setAccessibleName(QString::number(amount));
    tapOn(this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void RechargeCard::setSelected(bool selected, std::function<void()> onTap) {
    m_selected = selected;
    m_onTap = selected ? nullptr : std::move(onTap);
    update();
}

void RechargeCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintCardFrame(p, rect(), m_selected, m_isHovering);
    p.setPen(m_selected ? ThemeHelper::primaryColor() : ThemeHelper::textColor());
    p.setFont(pixelFont(font(), 26, true));
    p.drawText(QRect(0, 14, width(), 40), Qt::AlignCenter, QString::number(m_amount));
    p.setPen(ThemeHelper::secondaryTextColor());
    p.setFont(pixelFont(font(), 13, false));
    p.drawText(QRect(0, 54, width(), 22), Qt::AlignCenter, QStringLiteral("￥") + QString::number(m_price));
}

void RechargeCard::enterEvent(QEnterEvent *) {
    m_isHovering = true;
    update();
}

void RechargeCard::leaveEvent(QEvent *) {
    m_isHovering = false;
    update();
}

// ---- CustomRechargeCard ---------------------------------------------------------------------------

CustomRechargeCard::CustomRechargeCard(std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("customRechargeCard"));
    setFixedSize(kRechargeOptionsWidgetCardWidth, kRechargeOptionsWidgetCardHeight);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("customAmountField"));
    m_field->setPlaceholderText(QStringLiteral("输入数量"));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setFrame(false);
    m_field->setFont(pixelFont(font(), 20, true));
    m_field->setGeometry(10, (kRechargeOptionsWidgetCardHeight - 36) / 2, kRechargeOptionsWidgetCardWidth - 20, 36);
    m_field->setAttribute(Qt::WA_TranslucentBackground);
    m_field->hide();
    setAccessibleName(QStringLiteral("自定义数量"));
    tapOn(this, [this] {
        if (m_onTap)
            m_onTap();
    });
    connect(m_field, &QLineEdit::textEdited, this, [onChanged](const QString &raw) {
        if (onChanged)
            onChanged(raw);
    });
}

void CustomRechargeCard::setState(bool selected, const QString &customText, std::function<void()> onTap) {
    m_selected = selected;
    m_onTap = std::move(onTap);
    m_field->setVisible(selected);
    // Chosen, the card is its number field: Tab goes straight into it.
    setFocusProxy(selected ? m_field : nullptr);
    if (m_field->text() != customText) {
        m_field->setText(customText);
        m_field->setCursorPosition(int(customText.size()));
    }
    update();
}

void CustomRechargeCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintCardFrame(p, rect(), m_selected, m_isHovering);
    if (m_selected)
        return;
    p.setPen(ThemeHelper::textColor());
    p.setFont(pixelFont(font(), 16, true));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("自定义数量"));
    p.setPen(ThemeHelper::secondaryTextColor());
    p.setFont(pixelFont(font(), 11, false));
    p.drawText(rect().adjusted(0, 0, -8, -6), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("范围1-100000"));
}

void CustomRechargeCard::enterEvent(QEnterEvent *) {
    m_isHovering = true;
    update();
}

void CustomRechargeCard::leaveEvent(QEvent *) {
    m_isHovering = false;
    update();
}

// ---- RechargeOptionsWidget ------------------------------------------------------------------------

RechargeOptionsWidget::RechargeOptionsWidget(std::function<void(const RechargeAmount &)> onChanged, int initialAmount,
                                             QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_selectedAmount(initialAmount) {
    setObjectName(QStringLiteral("rechargeOptions"));
    if (!isPresetAmount(initialAmount))
        m_customText = QString::number(initialAmount);
    setFixedWidth(300 + 40);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("选择数量"), this);
    heading->setFont(pixelFont(heading->font(), 16, true));
    column->addWidget(heading);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(12);
    int index = 0;
    for (int amount : presets()) {
        auto *card = new RechargeCard(amount, amount, this);
        m_cards.append(card);
        grid->addWidget(card, index / 2, index % 2);
        ++index;
    }
    m_custom = new CustomRechargeCard([this](const QString &raw) { onCustomInputChanged(raw); }, this);
    m_custom->field()->installEventFilter(this);
    grid->addWidget(m_custom, index / 2, index % 2);
    // The amounts in their rows: Left and Right move between them, Up and Down to the row above or below, Enter
    // or Space chooses one.
    ArrowKeyGroup::grid(this, [this] {
        QList<QWidget *> members(m_cards.begin(), m_cards.end());
        members.append(m_custom);
        return members;
    });
    column->addLayout(grid);
    column->addStretch();

    m_debounceTimer = new QTimer(this);
    m_debounceTimer->setSingleShot(true);
    m_debounceTimer->setInterval(1000);
    connect(m_debounceTimer, &QTimer::timeout, this, &RechargeOptionsWidget::report);
    render();
}

bool RechargeOptionsWidget::hasPendingReport() const { return m_debounceTimer->isActive(); }

void RechargeOptionsWidget::setDebounceMs(int ms) { m_debounceTimer->setInterval(ms); }

bool RechargeOptionsWidget::isPresetAmount(double value) {
    for (int preset : presets())
        if (double(preset) == value)
            return true;
    return false;
}

QString RechargeOptionsWidget::cleaned(const QString &text) {
    static const QRegularExpression other(QStringLiteral("[^0-9.]"));
    return QString(text).remove(other);
}

void RechargeOptionsWidget::onSelect(double value) {
    if (value == m_selectedAmount && !m_typing)
        return;
    if (isPresetAmount(value)) {
        m_typing = false;
        m_selectedAmount = value;
        render();
        if (m_onChanged)
            m_onChanged({value, QString::number(qint64(value))});
        return;
    }
    m_selectedAmount = -1;
    m_customText.clear();
    m_typing = true;
    render();
    QPointer<RechargeOptionsWidget> self(this);
    QTimer::singleShot(m_focusDelayMs, this, [self] {
        if (self && self->isVisible())
            self->m_custom->field()->setFocus(Qt::OtherFocusReason);
    });
}

void RechargeOptionsWidget::onCustomInputChanged(const QString &raw) {
    m_customText = cleaned(raw);
    bool ok = false;
    const double value = m_customText.toDouble(&ok);
    m_selectedAmount = ok ? value : 0;
    m_typing = true;
    render();
    m_debounceTimer->start();
}

void RechargeOptionsWidget::report() {
    // Digits with at most one point: a number, though one too large for a double does not parse.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    bool ok = false;
    const double value = m_customText.toDouble(&ok);
    if (!number.match(m_customText).hasMatch() || !m_onChanged)
        return;
    const std::optional<QString> text =
        ok ? amountText(value, m_customText.contains(QLatin1Char('.'))) : std::optional<QString>();
    if (!text) {
        // Refused: the dialog must not go on offering the order of the amount before it.
        RechargeAmount refused;
        refused.text = QStringLiteral("--");
        refused.refused = true;
        m_onChanged(refused);
        return;
    }
    m_onChanged({value, *text});
}

bool RechargeOptionsWidget::eventFilter(QObject *watched, QEvent *event) {
    // Leaving the field with a preset's number hands the choice back to that preset's card.
    if (watched == m_custom->field() && event->type() == QEvent::FocusOut && m_typing &&
        isPresetAmount(m_selectedAmount)) {
        m_typing = false;
        QTimer::singleShot(0, this, &RechargeOptionsWidget::render);
    }
    return QWidget::eventFilter(watched, event);
}

void RechargeOptionsWidget::render() {
    const bool customChosen = m_typing || !isPresetAmount(m_selectedAmount);
    for (RechargeCard *card : m_cards) {
        const int amount = card->amount();
        card->setSelected(!customChosen && double(amount) == m_selectedAmount,
                          [this, amount] { onSelect(double(amount)); });
    }
    std::function<void()> onTap;
    if (!customChosen)
        onTap = [this] { onSelect(-1); };
    m_custom->setState(customChosen, m_customText, onTap);
}

} // namespace kivo

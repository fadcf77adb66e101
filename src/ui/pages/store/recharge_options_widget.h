#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTimer;

namespace kivo {

// A top-up card: the amount of 柯币 in large digits over "￥" and its price, outlined when chosen.
class RechargeCard : public QWidget {
    Q_OBJECT
public:
    RechargeCard(int amount, int price, QWidget *parent = nullptr);

    int amount() const { return m_amount; }
    bool isSelected() const { return m_selected; }
    // No action while selected.
    void setSelected(bool selected, std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_amount;
    int m_price;
    bool m_selected = false;
    bool m_isHovering = false;
    std::function<void()> m_onTap;
};

// The card for a typed amount: a number field while chosen, else "自定义数量" and "范围1-100000".
class CustomRechargeCard : public QWidget {
    Q_OBJECT
public:
    CustomRechargeCard(std::function<void(const QString &raw)> onChanged, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QLineEdit *field() const { return m_field; }
    void setState(bool selected, const QString &customText, std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_selected = false;
    bool m_isHovering = false;
    std::function<void()> m_onTap;
    QLineEdit *m_field = nullptr;
};

// An amount the picker reports: its number and its text ("30", "12.5", "100.0" as typed). A typed number
// that no order can carry as typed (15 digits or more) is reported refused, with the text "--".
struct RechargeAmount {
    double value = 0;
    QString text;
    bool refused = false;
};

// The amount picker of a top-up: seven presets and a custom card, two a line.
class RechargeOptionsWidget : public QWidget {
    Q_OBJECT
public:
    static QList<int> presets() { return {10, 30, 100, 300, 500, 800, 1000}; }

    RechargeOptionsWidget(std::function<void(const RechargeAmount &)> onChanged, int initialAmount,
                          QWidget *parent = nullptr);

    double selectedAmount() const { return m_selectedAmount; }
    const QString &customText() const { return m_customText; }
    QList<RechargeCard *> cards() const { return m_cards; }
    CustomRechargeCard *customCard() const { return m_custom; }
    bool hasPendingReport() const;
    void setDebounceMs(int ms);
    void setFocusDelayMs(int ms) { m_focusDelayMs = ms; }

    static bool isPresetAmount(double value);
    // Keeps only the digits and ".".
    static QString cleaned(const QString &text);

private:
    void onSelect(double value);
    void onCustomInputChanged(const QString &raw);
    void report();
    void render();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::function<void(const RechargeAmount &)> m_onChanged;
    double m_selectedAmount = 0;
    QString m_customText;
    // The custom card stays chosen while its field is being typed into, even when the number so far
    // equals a preset, so amounts like 105 can be entered.
    bool m_typing = false;
    int m_focusDelayMs = 100;
    QTimer *m_debounceTimer = nullptr;
    QList<RechargeCard *> m_cards;
    CustomRechargeCard *m_custom = nullptr;
};

} // namespace kivo

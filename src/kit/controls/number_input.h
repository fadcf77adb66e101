#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace kivo {

// A whole number between a minus and a plus button, with a unit behind the box. It shows the
// caller's value and reports changes through changed(); the caller stores the value and sets it again.
// While the member types, the field may be empty and only numbers in range are reported; Enter or leaving
// the field settles it on a number in range (the least one for an empty field). Up and Down in the field step as
// the buttons do; the buttons hand their focus to the field.
class NumberInput : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int value = 1;
        int min = 1;
        std::optional<int> max;
        int step = 1;
        int width = 200;
        int height = 40;
        QString unit;
        bool readOnly = false;
    };

    explicit NumberInput(Options options, QWidget *parent = nullptr);

    int value() const { return m_options.value; }
    void setValue(int value);

    QLineEdit *field() const { return m_field; }
    QWidget *minusButton() const { return m_minus; }
    QWidget *plusButton() const { return m_plus; }
    QLabel *unitLabel() const { return m_unit; }

signals:
    void changed(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEdited(const QString &text);
    void commit();
    std::optional<int> typedNumber() const;
    void report(int value);
    void showTextLater(const QString &text);
    int clamp(long long value) const;
    void updateButtons();

    Options m_options;
    QWidget *m_box = nullptr;
    QWidget *m_minus = nullptr;
    QWidget *m_plus = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_unit = nullptr;
};

} // namespace kivo

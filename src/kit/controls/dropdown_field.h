#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <optional>

namespace kivo {

struct DropdownItem {
    QString label;
    std::optional<QString> value;
};

// A full-width drop-down of text values. It shows the caller's value and reports a choice through
// changed(); the caller stores it and sets the value again. Enter opens the list as a click does, besides the
// combo box's own Space, Alt+Down and F4.
class DropdownField : public QComboBox {
    Q_OBJECT
public:
    DropdownField(std::optional<QString> value, QList<DropdownItem> items, bool enabled = true, int height = 48,
                  QWidget *parent = nullptr);

    void setItems(QList<DropdownItem> items);
    void setValue(std::optional<QString> value);
    std::optional<QString> value() const { return m_value; }
    void setFieldEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

signals:
    void changed(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitPopup();
    void choose(int index);
    void showValue();

    QList<DropdownItem> m_items;
    std::optional<QString> m_value;
    int m_height;
};

} // namespace kivo

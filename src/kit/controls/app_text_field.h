#pragma once

#include <QLineEdit>

namespace kivo {

// The kit's outlined, filled one-line text field. The field is its own text controller.
class AppTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit AppTextField(const QString &hintText = {}, QWidget *parent = nullptr);

    // Disabled: switched off, ignores the pointer, text and fill at half strength.
    void setFieldDisabled(bool disabled);
    bool isFieldDisabled() const { return !isEnabled(); }

    QColor currentBorderColor() const;

    QSize sizeHint() const override;

signals:
    // Every change the user makes to the text.
    void changed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();
};

} // namespace kivo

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

    // A field whose entry breaks a rule draws its border in the error colour.
    void setErrorState(bool error);
    bool hasErrorState() const { return m_error; }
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

    bool m_error = false;
};

} // namespace kivo

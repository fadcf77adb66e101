#include "pages/game/rooms/room_form.h"

#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "widgets/form/app_button.h"
#include "widgets/form/app_text_field.h"

#include <QGridLayout>
#include <QLabel>

namespace kivo {

RoomForm::RoomForm(QWidget *parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnMinimumWidth(0, 80);
    m_grid->setColumnStretch(1, 1);
}

AppTextField *RoomForm::addField(const QString &label, const QString &hint, bool hidden, const QString &objectName) {
    const int row = m_grid->rowCount();
    auto *caption = new QLabel(label, this);
    caption->setFixedWidth(80);
    m_grid->addWidget(caption, row, 0, Qt::AlignVCenter);
    auto *field = new AppTextField(hint, this);
    field->setObjectName(objectName);
    if (hidden)
        field->setEchoMode(QLineEdit::Password);
    m_grid->addWidget(field, row, 1);
    auto *error = new QLabel(this);
    error->setObjectName(objectName + QStringLiteral("Error"));
    QFont f = error->font();
    f.setPixelSize(12);
    error->setFont(f);
    AppStyle::setTextRole(error, AppStyle::TextRole::error);
    error->hide();
    m_grid->addWidget(error, row + 1, 1);
    m_errors.insert(field, error);
    return field;
}

void RoomForm::setError(AppTextField *field, const QString &text) {
    QLabel *error = m_errors.value(field);
    if (!error)
        return;
    error->setText(text);
    error->setVisible(!text.isEmpty());
    AppStyle::setFieldError(field, !text.isEmpty());
}

QString RoomForm::errorText(AppTextField *field) const {
    QLabel *error = m_errors.value(field);
    return error && !error->isHidden() ? error->text() : QString();
}

AppButton *RoomForm::cancelButton(QWidget *parent) {
    AppButtonOptions options;
    options.text = QStringLiteral("取消");
    options.height = 32;
    options.padding = QMargins(16, 4, 16, 4);
    options.backgroundColor = ThemeHelper::backgroundColor();
    options.textColor = ThemeHelper::secondaryTextColor();
    options.borderColor = ThemeHelper::dividerColor();
    auto *button = new AppButton(options, parent);
    button->setObjectName(QStringLiteral("roomDialogCancel"));
    return button;
}

AppButton *RoomForm::primaryButton(const QString &text, const QString &busyText, QWidget *parent) {
    AppButtonOptions options;
    options.text = text;
    options.loadingText = busyText;
    options.height = 32;
    options.padding = QMargins(16, 4, 16, 4);
    auto *button = new AppButton(options, parent);
    button->setObjectName(QStringLiteral("roomDialogConfirm"));
    return button;
}

} // namespace kivo

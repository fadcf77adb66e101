#include "pages/game/rooms/room_form.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include "dialogs/dialog_title_row.h"
#include "dialogs/overlay_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

RoomForm::RoomForm(QWidget *parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnMinimumWidth(0, 80);
    m_grid->setColumnStretch(1, 1);
}

void RoomForm::followTheme(AppButton *button, std::function<std::tuple<QColor, QColor, QColor>()> colours) {
    auto apply = [button, colours] {
        AppButtonOptions options = button->options();
        const auto [background, text, border] = colours();
        options.backgroundColor = background;
        options.textColor = text;
        options.borderColor = border;
        button->setOptions(options);
    };
    apply();
    QObject::connect(&ThemeProvider::instance(), &ThemeProvider::changed, button, apply);
}

RoomForm *RoomForm::inDialog(OverlayDialog *dialog, const QString &title, const QString &icon) {
    dialog->setPanelShape(8, false);
    QWidget *panel = dialog->panel();
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(20);
    auto *heading = new DialogTitleRow(title, icon, std::nullopt, panel);
    QFont f = heading->titleLabel()->font();
    f.setPixelSize(18);
    f.setBold(true);
    heading->titleLabel()->setFont(f);
    column->addWidget(heading);
    auto *form = new RoomForm(panel);
    form->setFixedWidth(400 - 48);
    column->addWidget(form);
    return form;
}

void RoomForm::addActions(OverlayDialog *dialog, QWidget *cancel, QWidget *confirm) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    static_cast<QVBoxLayout *>(dialog->panel()->layout())->addLayout(row);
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

std::optional<QString> RoomForm::nameError(const QString &name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("请输入房间名称");
    return std::nullopt;
}

std::optional<QString> RoomForm::headcountError(const QString &count) {
    if (count.isEmpty())
        return QStringLiteral("请输入房间人数");
    bool ok = false;
    const int value = count.trimmed().toInt(&ok, 10);
    if (!ok)
        return QStringLiteral("请输入有效数字");
    if (value < 2)
        return QStringLiteral("最少需要2人");
    return std::nullopt;
}

AppButton *RoomForm::cancelButton(QWidget *parent) {
    AppButtonOptions options;
    options.text = QStringLiteral("取消");
    options.height = 32;
    options.padding = QMargins(16, 4, 16, 4);
    auto *button = new AppButton(options, parent);
    button->setObjectName(QStringLiteral("roomDialogCancel"));
    followTheme(button, [] {
        return std::tuple{ThemeHelper::backgroundColor(), ThemeHelper::secondaryTextColor(),
                          ThemeHelper::dividerColor()};
    });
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

RoomSubmitDialog::RoomSubmitDialog(QWidget *context, const QString &title, const QString &icon)
    : OverlayDialog(context) {
    m_form = RoomForm::inDialog(this, title, icon);
}

void RoomSubmitDialog::addButtons(const QString &confirmText, std::function<void()> onConfirm) {
    m_cancel = RoomForm::cancelButton(panel());
    m_cancel->setOnPressed([this] { close(); });
    m_confirm = RoomForm::primaryButton(confirmText, QStringLiteral("请稍等..."), panel());
    m_confirm->setOnPressed(std::move(onConfirm));
    m_form->addActions(this, m_cancel, m_confirm);
}

void RoomSubmitDialog::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_confirm->setLoading(submitting);
    m_cancel->setButtonDisabled(submitting);
}

void RoomSubmitDialog::runJoin(std::function<QCoro::Task<void>()> join) {
    setSubmitting(true);
    m_tasks.start(run(this, std::move(join)));
}

QCoro::Task<void> RoomSubmitDialog::run(RoomSubmitDialog *self, std::function<QCoro::Task<void>()> join) {
    bool joined = false;
    try {
        auto running = join();
        co_await self->m_tasks.guard(std::move(running));
        joined = true;
    } catch (const std::exception &) {
        // The REST client's toast or the engine's dialogs have told the member.
    }
    if (self->isClosing())
        co_return;
    if (joined)
        self->close();
    else
        self->setSubmitting(false);
}

} // namespace kivo

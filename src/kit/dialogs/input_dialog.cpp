#include "dialogs/input_dialog.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kivo {

namespace {
const QString kCancel = QStringLiteral("取消");
constexpr int kErrorLines = 2;

QLabel *secondaryLine(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // a location is a server's folder path
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(tokens::type().body);
    label->setFont(f);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}
} // namespace

InputDialog::InputDialog(QWidget *context, InputDialogOptions options)
    : OverlayDialog(context), m_options(std::move(options)) {
    setObjectName(QStringLiteral("inputDialog"));
    setBarrierDismissible(false);

    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.l);
    column->setSpacing(0);
    column->addWidget(new DialogTitleRow(m_options.title, m_options.icon, m_options.iconColor, panel()));
    column->addSpacing(space.xl);

    auto *body = new QWidget(panel());
    body->setFixedWidth(DialogActions::bodyWidth());
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    if (!m_options.currentLocationText.isNull()) {
        bodyColumn->addWidget(secondaryLine(QStringLiteral("当前位置: ") + m_options.currentLocationText, body));
        bodyColumn->addSpacing(space.l);
    }
    if (!m_options.hint.isNull()) {
        bodyColumn->addWidget(secondaryLine(m_options.hint, body));
        bodyColumn->addSpacing(space.l);
    }
    m_field = new QLineEdit(body);
    m_field->setObjectName(QStringLiteral("inputDialogField"));
    m_field->setPlaceholderText(m_options.inputHint);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border-radius: %1px; padding: 9px %2px; }")
                               .arg(tokens::radius().large)
                               .arg(space.m));
    if (!m_options.prefixIcon.isEmpty())
        m_field->addAction(
            IconFont::icon(m_options.prefixIcon, tokens::sizes().icon, m_options.prefixIconColor.value_or(QColor())),
            QLineEdit::LeadingPosition);
    bodyColumn->addWidget(m_field);
    m_error = new QLabel(body);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("inputDialogError"));
    m_error->setWordWrap(true);
    QFont ef = m_error->font();
    ef.setPixelSize(tokens::type().caption);
    m_error->setFont(ef);
    m_error->setMaximumHeight(QFontMetrics(ef).lineSpacing() * kErrorLines + 2);
    m_error->setContentsMargins(space.m, space.xs, 0, 0);
    AppStyle::setTextRole(m_error, AppStyle::TextRole::error);
    m_error->hide();
    bodyColumn->addWidget(m_error);
    column->addWidget(body);
    column->addSpacing(space.l);

    m_cancel = new TextButton(kCancel, TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, &InputDialog::cancel);
    m_confirm = DialogActions::confirmButton(
        m_options.confirmText, QString(), [this] { submit(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_confirm));

    connect(m_field, &QLineEdit::returnPressed, this, &InputDialog::submit);

    // The starting text, with the file name (without its last extension) or the whole text selected.
    m_field->setText(m_options.initialValue);
    const QString &value = m_options.initialValue;
    if (!value.isEmpty()) {
        const qsizetype dot = value.lastIndexOf(QLatin1Char('.'));
        const qsizetype end = m_options.isFilename && dot >= 1 ? dot : value.size();
        m_field->setSelection(0, static_cast<int>(end));
    }
}

QCoro::Task<std::optional<QString>> InputDialog::show(QWidget *context, InputDialogOptions options) {
    auto *dialog = new InputDialog(context, std::move(options));
    dialog->open();
    auto closing = dialog->result();
    const QVariant result = co_await closing;
    if (result.isNull())
        co_return std::nullopt;
    co_return result.toString();
}

QString InputDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void InputDialog::setError(const QString &error) {
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    AppStyle::setFieldError(m_field, !error.isEmpty());
}

void InputDialog::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setLoading(busy);
}

void InputDialog::submit() {
    if (m_busy || isClosing())
        return;
    const QString text = m_field->text().trimmed();
    if (m_options.validator) {
        if (const auto error = m_options.validator(text)) {
            setError(*error);
            return;
        }
    }
    setError(QString());
    setBusy(true);
    if (!m_options.onConfirm) {
        close(text);
        return;
    }
    m_tasks.start(runSubmit(this, m_options.onConfirm, text));
}

QCoro::Task<void> InputDialog::runSubmit(InputDialog *self,
                                         std::function<QCoro::Task<std::optional<QString>>(QString)> action,
                                         QString text) {
    std::optional<QString> result;
    QString failure;
    bool failed = false;
    try {
        auto running = action(text);
        result = co_await self->m_tasks.guard(std::move(running));
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
    }
    if (self->isClosing())
        co_return;
    if (failed) {
        self->setBusy(false);
        self->setError(QStringLiteral("操作失败: ") + failure);
        co_return;
    }
    self->close(result ? QVariant(*result) : QVariant());
}

void InputDialog::cancel() { close(); }

void InputDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && !m_busy) {
        cancel();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

} // namespace kivo

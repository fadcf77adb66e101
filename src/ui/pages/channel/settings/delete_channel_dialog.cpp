#include "pages/channel/settings/delete_channel_dialog.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/dialog_title_row.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/corner_radii.h"
#include "utils/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The warning on a faint wash of the error colour.
class WarningBox : public QWidget {
public:
    explicit WarningBox(QWidget *parent) : QWidget(parent) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(20, 20);
        m_text =
            new QLabel(QStringLiteral("你确定要删除此服务器吗？所有已经存在的内容都会消失，这操作无法撤销！"), this);
        m_text->setWordWrap(true);
        QFont f = m_text->font();
        f.setPixelSize(14);
        m_text->setFont(f);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addWidget(m_text, 1);
        applyTheme();
        connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { applyTheme(); });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::withOpacity(ThemeHelper::errorColor(), 0.1));
        const qreal r = tokens::radius().small;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    void applyTheme() {
        const QColor error = ThemeHelper::errorColor();
        m_icon->setPixmap(IconFont::pixmap(QStringLiteral("info_outline"), 20, error, devicePixelRatioF()));
        m_text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(error)));
    }

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace

DeleteChannelDialog::DeleteChannelDialog(QWidget *context, QString name, ConfirmAction onConfirm)
    : OverlayDialog(context), m_name(std::move(name)), m_onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("DeleteChannelDialog"));
    setBarrierDismissible(true);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    auto *title = new DialogTitleRow(QStringLiteral("删除\"%1\"").arg(m_name), QStringLiteral("warning"),
                                     ThemeHelper::errorColor(), panel());
    title->titleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);

    auto *content = new QWidget(panel());
    content->setFixedWidth(DialogActions::bodyWidth());
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(new WarningBox(content));
    body->addWidget(new QLabel(QStringLiteral("输入服务器名称"), content));
    m_field = new AppTextField(m_name, content);
    m_field->setObjectName(QStringLiteral("deleteChannelNameField"));
    connect(m_field, &QLineEdit::textChanged, this, &DeleteChannelDialog::updateButtons);
    body->addWidget(m_field);
    column->addWidget(content);

    m_cancel = new TextButton(Translations::t(QStringLiteral("取消")), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, &DeleteChannelDialog::cancel);
    AppButtonOptions options;
    options.text = Translations::t(QStringLiteral("删除服务器"));
    options.loadingText = Translations::t(QStringLiteral("删除中..."));
    options.backgroundColor = ThemeHelper::errorColor();
    options.textColor = ThemeHelper::onAccentColor();
    options.spinnerSize = 16;
    options.spinnerStroke = 2;
    options.inertBackgroundOpacity = 0.6;
    options.inertForegroundOpacity = 0.8;
    options.onPressed = [this] { confirm(); };
    m_delete = new AppButton(options, panel());
    m_delete->setObjectName(QStringLiteral("deleteChannelButton"));
    column->addLayout(DialogActions::row(m_cancel, m_delete));
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        AppButtonOptions themed = m_delete->options();
        themed.backgroundColor = ThemeHelper::errorColor();
        m_delete->setOptions(themed);
    });
    updateButtons();
}

void DeleteChannelDialog::updateButtons() {
    // The exact name: same characters and case, nothing trimmed.
    m_delete->setButtonDisabled(!m_deleting && m_field->text() != m_name);
    m_delete->setLoading(m_deleting);
    m_cancel->setEnabled(!m_deleting);
}

void DeleteChannelDialog::confirm() {
    if (m_deleting || isClosing() || m_field->text() != m_name)
        return;
    m_deleting = true;
    updateButtons();
    if (!m_onConfirm) {
        close(true);
        return;
    }
    m_tasks.start(runConfirm(this, m_onConfirm));
}

QCoro::Task<void> DeleteChannelDialog::runConfirm(DeleteChannelDialog *self, ConfirmAction action) {
    bool failed = false;
    try {
        auto running = action();
        co_await self->m_tasks.guard(std::move(running));
    } catch (...) {
        // The action has shown its failure; the dialog is ready for another try.
        failed = true;
    }
    if (self->isClosing())
        co_return;
    if (failed) {
        self->m_deleting = false;
        self->updateButtons();
    } else {
        self->close(true);
    }
}

void DeleteChannelDialog::cancel() {
    if (!m_deleting)
        close(false);
}

DeleteChannelDialog *showDeleteChannelDialog(const QString &name, QWidget *context,
                                             DeleteChannelDialog::ConfirmAction onConfirm) {
    auto *dialog = new DeleteChannelDialog(context, name, std::move(onConfirm));
    dialog->open();
    return dialog;
}

} // namespace kivo

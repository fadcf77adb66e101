#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"

#include "api/cloud/servers_api.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/dialog_actions.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo::cloud {

FileEditorDialog::FileEditorDialog(QWidget *context, ApiService &api, Toaster &toasts, FileEditorRequest request)
    : OverlayDialog(context), m_api(api), m_toasts(toasts), m_request(request) {
    setObjectName(QStringLiteral("fileEditorDialog"));
    setBarrierDismissible(false);
    setPanelShape(tokens::radius().large, false);
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(panel());
    layout->addWidget(m_stack);

    m_editor = new FileEditor(api, toasts, std::move(request), m_stack);
    m_stack->addWidget(m_editor);
    m_loadedText = m_editor->text();
    connect(m_editor, &FileEditor::cancelled, this, [this] { close(false); });
    connect(m_editor, &FileEditor::saved, this, [this] {
        close(true);
        if (m_request.onSaved) {
            auto onSaved = m_request.onSaved;
            onSaved();
        }
    });

    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *failure = new QWidget(m_stack);
    auto *column = new QVBoxLayout(failure);
    column->setContentsMargins(space.xxl, space.xxl, space.xxl, space.xxl);
    column->setSpacing(space.l);
    column->addStretch(1);
    auto *icon = new QLabel(failure);
    const int iconSize = tokens::sizes().closeLarge;
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(
        IconFont::pixmap(QStringLiteral("error_outline"), iconSize, ThemeHelper::errorColor(), devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_errorLabel = new QLabel(failure);
    m_errorLabel->setObjectName(QStringLiteral("editorLoadError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(m_errorLabel, AppStyle::TextRole::error);
    QFont f = m_errorLabel->font();
    f.setPixelSize(type.body);
    m_errorLabel->setFont(f);
    column->addWidget(m_errorLabel);
    m_errorClose = DialogActions::confirmButton(
        QStringLiteral("关闭"), QString(), [this] { close(false); }, failure);
    m_errorRetry = DialogActions::confirmButton(
        QStringLiteral("重试"), QString(), [this] { retryLoad(); }, failure);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(space.m);
    actions->addStretch(1);
    actions->addWidget(m_errorClose);
    actions->addWidget(m_errorRetry);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);
    m_stack->addWidget(failure);
    m_stack->setCurrentWidget(m_editor);

    if (m_request.isEdit) {
        // The load starts after the first frame, so the dialog shows before the request runs.
        m_loading = true;
        m_editor->setLoading(true);
        QTimer::singleShot(0, this, [this, &api] {
            if (!isClosing())
                m_tasks.start(load(this, &api, m_request.serverId, m_request.path));
        });
    }
}

QRect FileEditorDialog::panelGeometry(const QSize &) const {
    const int edge = tokens::spacing().xxl;
    const int w = std::min({int(width() * kWindowShare), kMaxWidth, width() - 2 * edge});
    const int h = std::min({int(height() * kWindowShare), kMaxHeight, height() - 2 * edge});
    const QSize size(std::max(w, 0), std::max(h, 0));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QCoro::Task<void> FileEditorDialog::load(FileEditorDialog *self, ApiService *api, QString serverId, QString path) {
    ServersApi servers(*api);
    QString content;
    QString error;
    try {
        content = co_await self->m_tasks.guard(servers.previewFile(serverId, path));
    } catch (const std::exception &e) {
        error = QStringLiteral("加载文件内容失败: ") + QString::fromUtf8(e.what());
    }
    // A dialog closed meanwhile keeps nothing of the reply.
    if (self->isClosing())
        co_return;
    self->m_loading = false;
    if (!error.isEmpty()) {
        self->showError(error);
        co_return;
    }
    self->m_content = content;
    self->m_editor->setContent(content);
    self->m_editor->setLoading(false);
    self->m_loadedText = self->m_editor->text();
    // The text was hidden behind the spinner when the dialog took the focus: typing goes to it now.
    self->m_editor->codeEditor()->setFocus(Qt::OtherFocusReason);
}

QString FileEditorDialog::keptOnClipboardText() { return QStringLiteral("未保存的文件内容已复制到剪贴板"); }

bool FileEditorDialog::hasUnsavedText() const {
    return !m_loading && m_error.isEmpty() && !m_editor->isReadOnly() && m_editor->text() != m_loadedText;
}

void FileEditorDialog::abandon() {
    // The server takes no save any more: what the member typed goes to the clipboard rather than nowhere.
    if (hasUnsavedText()) {
        QGuiApplication::clipboard()->setText(m_editor->text());
        m_toasts.showInfo(keptOnClipboardText());
    }
    close(false);
}

void FileEditorDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            closeByEscape();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void FileEditorDialog::closeByEscape() {
    if (isClosing() || m_question)
        return;
    // The load's failure: Escape is its "关闭".
    if (!m_error.isEmpty()) {
        close(false);
        return;
    }
    // As "取消", which waits while the file loads or saves.
    if (!m_editor->cancelButton()->isEnabled())
        return;
    if (!hasUnsavedText()) {
        close(false);
        return;
    }
    // A stray Escape keeps what the member typed: dropping it is what "确定" does.
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning_amber");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self = QPointer<FileEditorDialog>(this)] {
        if (self)
            self->close(false);
        return []() -> QCoro::Task<void> { co_return; }();
    };
    m_question =
        showConfirmDialog(this, QStringLiteral("提示"), QStringLiteral("注意！你尚未保存更改！"), std::move(options));
    // The question goes with the editor, whatever closes it.
    connect(this, &OverlayDialog::finished, m_question, [question = m_question] { question->close(); });
}

void FileEditorDialog::retryLoad() {
    if (m_loading || isClosing())
        return;
    m_loading = true;
    m_error.clear();
    m_editor->setLoading(true);
    m_stack->setCurrentWidget(m_editor);
    m_tasks.start(load(this, &m_api, m_request.serverId, m_request.path));
}

void FileEditorDialog::showError(const QString &error) {
    m_error = error;
    m_errorLabel->setText(error);
    m_editor->setLoading(false);
    m_stack->setCurrentIndex(1);
}

} // namespace kivo::cloud

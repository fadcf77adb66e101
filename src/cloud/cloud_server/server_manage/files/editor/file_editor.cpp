#include "cloud_server/server_manage/files/editor/file_editor.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/file_dialog_parts.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "services/api_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/busy_spinner.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo::cloud {

namespace {

QsciScintilla *plainCodeEditor(QWidget *parent) {
    auto *code = new QsciScintilla(parent);
    code->setObjectName(QStringLiteral("codeEditor"));
    code->setUtf8(true);
    code->setFrameShape(QFrame::NoFrame);
    // No line numbers, symbols or folding: the text starts at the box's edge.
    for (int margin = 0; margin < 5; ++margin)
        code->setMarginWidth(margin, 0);
    code->setFolding(QsciScintilla::NoFoldStyle);
    // A little air between the box's edge and the text; no gutter takes that space.
    code->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, long(tokens::spacing().xs));
    code->setWrapMode(QsciScintilla::WrapNone);
    code->setAutoCompletionSource(QsciScintilla::AcsNone);
    code->setBraceMatching(QsciScintilla::NoBraceMatch);
    const CodeEditorPalette &colors = tokens::fileManager().editor;
    code->setCaretForegroundColor(colors.text);
    code->setSelectionBackgroundColor(colors.selection);
    code->setPaper(colors.background);
    code->setColor(colors.text);
    code->setFont(CodeGrammars::editorFont());
    // The sideways scroll range follows the longest line instead of a fixed width.
    code->setScrollWidth(1);
    code->setScrollWidthTracking(true);
    return code;
}

// Lines typed into a file end as its lines already do.
QsciScintilla::EolMode fileEditorEolOf(const QString &content) {
    if (content.contains(QLatin1String("\r\n")))
        return QsciScintilla::EolWindows;
    if (content.contains(QLatin1Char('\r')))
        return QsciScintilla::EolMac;
    return QsciScintilla::EolUnix;
}

// Tab types a tab in code, so the keys out of the editor are Ctrl+Tab and Ctrl+Shift+Tab.
class CodeEditorTabOut : public QObject {
public:
    CodeEditorTabOut(QsciScintilla *code, std::function<void(bool next)> leave)
        : QObject(code), m_code(code), m_leave(std::move(leave)) {
        code->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_code || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!mods.testFlag(Qt::ControlModifier) || (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)))
            return false;
        // Taken before any shortcut of the window can claim it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        m_leave(key->key() == Qt::Key_Tab && !mods.testFlag(Qt::ShiftModifier));
        return true;
    }

private:
    QsciScintilla *m_code;
    std::function<void(bool next)> m_leave;
};

// Escape and Ctrl+S are the dialog's: the code editor would take Escape for its own (nothing here opens a list it
// closes), so both go on to the editor panel and the dialog around it.
class CodeEditorDialogKeys : public QObject {
public:
    explicit CodeEditorDialogKeys(QsciScintilla *code) : QObject(code), m_code(code) { code->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_code || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool escape = key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!escape && !key->matches(QKeySequence::Save))
            return false;
        if (event->type() == QEvent::ShortcutOverride)
            return false;
        // Not taken: the key goes on to the widgets around the editor.
        key->ignore();
        return true;
    }

private:
    QsciScintilla *m_code;
};

} // namespace

FileEditor::FileEditor(ApiService &api, Toaster &toasts, FileEditorRequest request, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_request(std::move(request)) {
    setObjectName(QStringLiteral("fileEditor"));
    const auto &space = tokens::spacing();
    const auto &type = tokens::type();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(space.l, space.l, space.l, space.l);
    column->setSpacing(space.l);

    auto *header = new QHBoxLayout;
    header->setSpacing(space.s);
    auto *icon = new QLabel(this);
    const int iconSize = tokens::sizes().iconLarge;
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(
        IconFont::pixmap(QStringLiteral("description"), iconSize, ThemeHelper::primaryColor(), devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(FileDialogParts::text(m_request.isEdit ? QStringLiteral("编辑文件") : QStringLiteral("新建文件"),
                                            type.dialogTitle, type.bold, QColor(), this),
                      1);
    column->addLayout(header);

    if (!m_request.isEdit) {
        auto *nameColumn = new QVBoxLayout;
        nameColumn->setSpacing(space.xs);
        nameColumn->addWidget(FileDialogParts::text(QStringLiteral("文件名"), type.label, type.medium, QColor(), this));
        m_name = new QLineEdit(m_request.fileName, this);
        m_name->setObjectName(QStringLiteral("fileNameField"));
        m_name->setPlaceholderText(QStringLiteral("输入文件名（如：example.txt）"));
        m_name->setMinimumHeight(tokens::sizes().fieldHeight);
        m_name->addAction(IconFont::icon(QStringLiteral("insert_drive_file"), tokens::sizes().icon),
                          QLineEdit::LeadingPosition);
        nameColumn->addWidget(m_name);
        m_nameError = FileDialogParts::text(QString(), type.caption, type.regular, QColor(), this);
        AppStyle::setTextRole(m_nameError, AppStyle::TextRole::error);
        m_nameError->hide();
        nameColumn->addWidget(m_nameError);
        column->addLayout(nameColumn);
        connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text != m_request.fileName)
                setGrammar(CodeGrammars::forFileName(text));
        });
    }

    m_readOnlyNote = FileDialogParts::note(QStringLiteral("lock"), QString(), tokens::status().warning,
                                           tokens::radius().medium, type.caption, type.medium, this);
    m_readOnlyNote->setObjectName(QStringLiteral("editorReadOnlyNote"));
    m_readOnlyNote->hide();
    column->addWidget(m_readOnlyNote);

    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(
        new BusySpinner(tokens::sizes().spinnerLarge, tokens::sizes().spinnerStroke, std::nullopt, loading), 0,
        Qt::AlignHCenter);
    m_loadingLabel =
        FileDialogParts::text(QStringLiteral("正在加载文件内容..."), type.body, type.regular, QColor(), loading);
    AppStyle::setTextRole(m_loadingLabel, AppStyle::TextRole::secondary);
    loadingColumn->addWidget(m_loadingLabel, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_body->addWidget(loading);

    auto *frame = new QWidget(m_body);
    frame->setObjectName(QStringLiteral("codeFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#codeFrame { background-color: %1; border: 1px solid %2; "
                                        "border-radius: %3px; }")
                             .arg(cssColor(ThemeHelper::cardColor()), cssColor(ThemeHelper::dividerColor()))
                             .arg(tokens::radius().small));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_code = plainCodeEditor(frame);
    new CodeEditorTabOut(m_code, [this](bool next) { focusNextPrevChild(next); });
    new CodeEditorDialogKeys(m_code);
    frameLayout->addWidget(m_code);
    m_body->addWidget(frame);
    m_body->setCurrentWidget(frame);
    column->addWidget(m_body, 1);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::primary, this);
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_loading && !m_saving)
            emit cancelled();
    });
    m_save = DialogActions::confirmButton(
        QStringLiteral("保存"), QString(), [this] { save(); }, this);
    AppButtonOptions options = m_save->options();
    options.textColor = ThemeHelper::onAccentColor();
    options.inertBackgroundOpacity = 0.5;
    m_save->setOptions(std::move(options));
    column->addLayout(DialogActions::row(m_cancel, m_save));

    setGrammar(CodeGrammars::forFileName(m_request.fileName));
    m_code->setEolMode(QsciScintilla::EolUnix);
    // The dialog puts the focus on the name, its first field, as it opens: taken here, before the dialog shows,
    // the dialog would not know where to give it back.
}

FileEditorDialog *FileEditor::show(QWidget *context, ApiService &api, Toaster &toasts, FileEditorRequest request) {
    auto *dialog = new FileEditorDialog(context, api, toasts, std::move(request));
    dialog->open();
    return dialog;
}

std::optional<QString> FileEditor::checkName(const QString &name, const QStringList &existingNames) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("文件名不能为空");
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')))
        return QStringLiteral("文件名不能包含路径分隔符");
    // Saving writes or creates, so a taken name would silently replace that file.
    if (existingNames.contains(trimmed))
        return QStringLiteral("文件已存在");
    return std::nullopt;
}

void FileEditor::setGrammar(CodeGrammar grammar) {
    m_grammar = grammar;
    QsciLexer *previous = m_code->lexer();
    m_code->setLexer(CodeGrammars::createLexer(grammar, m_code));
    if (previous)
        previous->deleteLater();
    // The lexer's defaults do not cover the editor's own paper around the text.
    m_code->setPaper(tokens::fileManager().editor.background);
}

void FileEditor::setLoading(bool loading) {
    m_loading = loading;
    m_body->setCurrentIndex(loading ? 0 : 1);
    updateButtons();
}

QString FileEditor::text() const {
    // The editor drops a leading byte order mark; the file keeps it.
    return m_byteOrderMark ? QChar(QChar::ByteOrderMark) + m_code->text() : m_code->text();
}
void FileEditor::setText(const QString &text) { m_code->setText(text); }

QString FileEditor::readOnlyReason(const QString &content) {
    // The editor's text ends at a NUL: the rest of the file would be lost.
    if (content.contains(QChar(0)))
        return QStringLiteral("此文件含有空字符（NUL），编辑器无法原样保存，只能查看");
    // Bytes that are not UTF-8 reach the client as U+FFFD (or as lone surrogates): saving would write those.
    if (content.contains(QChar::ReplacementCharacter) || !content.isValidUtf16())
        return QStringLiteral("此文件含有非 UTF-8 编码的内容，编辑器无法原样保存，只能查看");
    return QString();
}

void FileEditor::setContent(const QString &content) {
    m_code->setReadOnly(false);
    m_code->setEolMode(fileEditorEolOf(content));
    m_byteOrderMark = content.startsWith(QChar(QChar::ByteOrderMark));
    QString reason = readOnlyReason(content);
    if (reason.isEmpty()) {
        setText(m_byteOrderMark ? content.mid(1) : content);
        // Anything else the editor would not give back as it came.
        if (text() != content)
            reason = QStringLiteral("此文件含有编辑器无法原样保存的内容，只能查看");
    }
    if (!reason.isEmpty()) {
        // The whole file, NULs shown as such, though the editor's own text would stop at the first.
        const QByteArray bytes = content.toUtf8();
        m_code->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        m_code->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                              bytes.constData());
        m_code->setReadOnly(true);
        m_byteOrderMark = false;
    }
    // Undo goes back to the file, never past it to an empty editor.
    m_code->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    m_readOnlyReason = reason;
    FileDialogParts::noteLabel(m_readOnlyNote)->setText(reason);
    m_readOnlyNote->setVisible(!reason.isEmpty());
    updateButtons();
}

QString FileEditor::readOnlyText() const { return m_readOnlyReason; }

QString FileEditor::nameError() const {
    return m_nameError && !m_nameError->isHidden() ? m_nameError->text() : QString();
}

bool FileEditor::validateName() {
    const auto error = checkName(m_name->text(), m_request.existingNames);
    m_nameError->setText(error.value_or(QString()));
    m_nameError->setVisible(error.has_value());
    return !error;
}

void FileEditor::setSaving(bool saving) {
    m_saving = saving;
    m_save->setLoading(saving);
    updateButtons();
}

void FileEditor::updateButtons() {
    const bool busy = m_loading || m_saving;
    m_cancel->setEnabled(!busy);
    m_save->setButtonDisabled(m_loading || isReadOnly());
}

void FileEditor::keyPressEvent(QKeyEvent *event) {
    // Ctrl+S saves as "保存" does, once however long it is held.
    if (event->matches(QKeySequence::Save)) {
        event->accept();
        if (!event->isAutoRepeat() && m_save->isActive())
            save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FileEditor::save() {
    if (m_loading || m_saving || isReadOnly())
        return;
    if (!m_request.isEdit && !validateName())
        return;
    setSaving(true);
    const QString target = m_request.isEdit ? m_request.path : m_request.path + m_name->text().trimmed();
    m_tasks.startOutliving(
        runSave(this, m_tasks.life(), &m_api, &m_toasts, m_request.serverId, target, text(), m_request.isEdit));
}

QCoro::Task<void> FileEditor::runSave(FileEditor *self, TaskScope::Life life, ApiService *api, Toaster *toasts,
                                      QString serverId, QString target, QString content, bool isEdit) {
    // The editor says what failed; the request layer stays quiet.
    ServersApi servers(api->quiet());
    try {
        // unguarded: a save once asked for is not aborted by the editor going (the life below)
        co_await servers.saveFile(serverId, target, content);
    } catch (const std::exception &e) {
        if (!life)
            co_return;
        toasts->showError(QStringLiteral("保存文件失败: ") + QString::fromUtf8(e.what()));
        self->setSaving(false);
        co_return;
    }
    if (!life)
        co_return;
    toasts->showSuccess(QStringLiteral("文件") + (isEdit ? QStringLiteral("已更新") : QStringLiteral("已创建")));
    // Saving stays on until the dialog has gone.
    emit self->saved();
}

} // namespace kivo::cloud

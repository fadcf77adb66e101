#pragma once

#include "cloud_server/server_manage/files/editor/code_grammar.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QsciScintilla;

namespace kivo {
class ApiService;
class AppButton;
class TextButton;
class Toaster;
} // namespace kivo

namespace kivo::cloud {

class FileEditorDialog;

// What the file editor opens.
struct FileEditorRequest {
    // Editing: the file's absolute path; creating: the current folder's path, ending in "/".
    QString path;
    bool isEdit = true;
    // The caller's action after a successful save.
    std::function<void()> onSaved;
    QString serverId;
    // Editing: the file's name (it chooses the highlighting); creating: empty.
    QString fileName;
    // Creating: the names of the folder's entries, which a new file must not take.
    QStringList existingNames;
};

// The editor panel: the header, the name entry when creating, the code editor and "取消" / "保存".
class FileEditor : public QWidget {
    Q_OBJECT
public:
    FileEditor(ApiService &api, Toaster &toasts, FileEditorRequest request, QWidget *parent = nullptr);

    // Opens the editor dialog and returns at once.
    static FileEditorDialog *show(QWidget *context, ApiService &api, Toaster &toasts, FileEditorRequest request);

    // The name error for `name` (trimmed first), or nothing when it is acceptable.
    static std::optional<QString> checkName(const QString &name, const QStringList &existingNames);

    void setLoading(bool loading);

    // Why the editor cannot hold `content` exactly, so that saving it would write something else; empty when
    // it can.
    static QString readOnlyReason(const QString &content);

    QString text() const;
    void setText(const QString &text);
    // The loaded file: editable when the editor holds it exactly, otherwise shown read-only with the reason,
    // and 保存 stays off. New lines typed take the file's own line ending.
    void setContent(const QString &content);
    // The line saying why the file opened read-only; empty while it is editable.
    QString readOnlyText() const;
    bool isReadOnly() const { return !m_readOnlyReason.isEmpty(); }
    QWidget *readOnlyNote() const { return m_readOnlyNote; }
    CodeGrammar grammar() const { return m_grammar; }
    QString nameError() const;
    bool isSaving() const { return m_saving; }
    QsciScintilla *codeEditor() const { return m_code; }
    QLineEdit *nameField() const { return m_name; }
    AppButton *saveButton() const { return m_save; }
    TextButton *cancelButton() const { return m_cancel; }
    QLabel *loadingLabel() const { return m_loadingLabel; }

    void save();

signals:
    void saved();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void> runSave(FileEditor *self, TaskScope::Life life, ApiService *api, Toaster *toasts,
                                     QString serverId, QString target, QString content, bool isEdit);
    void setGrammar(CodeGrammar grammar);
    bool validateName();
    void setSaving(bool saving);
    void updateButtons();

    ApiService &m_api;
    Toaster &m_toasts;
    FileEditorRequest m_request;
    CodeGrammar m_grammar = CodeGrammar::dart;
    bool m_loading = false;
    bool m_saving = false;
    QString m_readOnlyReason;
    bool m_byteOrderMark = false;
    QWidget *m_readOnlyNote = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_loadingLabel = nullptr;
    QsciScintilla *m_code = nullptr;
    AppButton *m_save = nullptr;
    TextButton *m_cancel = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo::cloud

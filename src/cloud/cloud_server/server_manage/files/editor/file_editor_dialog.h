#pragma once

#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QString>

class QLabel;
class QStackedWidget;

namespace kivo {
class AppButton;
}

namespace kivo::cloud {

// The dialog around the editor panel: it loads the file when editing and shows the load's failure in place of
// the editor. A click outside never closes it; Escape does what "取消" (or the failure's "关闭") does, and asks
// first when the editor holds unsaved text.
class FileEditorDialog : public OverlayDialog {
    Q_OBJECT
public:
    FileEditorDialog(QWidget *context, ApiService &api, Toaster &toasts, FileEditorRequest request);

    bool isLoading() const { return m_loading; }
    QString content() const { return m_content; }
    // The load's failure message; empty while there is none.
    QString error() const { return m_error; }
    FileEditor *editor() const { return m_editor; }
    AppButton *errorCloseButton() const { return m_errorClose; }
    // Loads the file again after a failed load.
    AppButton *errorRetryButton() const { return m_errorRetry; }
    // The editor holds text the file on the server does not have.
    bool hasUnsavedText() const;
    // Told when the dialog goes with the session and its unsaved text was put on the clipboard.
    static QString keptOnClipboardText();

    void abandon() override;

    // The panel's share of the window and its caps.
    static constexpr qreal kWindowShare = 0.85;
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxHeight = 800;

protected:
    QRect panelGeometry(const QSize &hint) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<void> load(FileEditorDialog *self, ApiService *api, QString serverId, QString path);
    void showError(const QString &error);
    void closeByEscape();
    void retryLoad();

    ApiService &m_api;
    Toaster &m_toasts;
    FileEditorRequest m_request;
    QString m_loadedText;
    bool m_loading = false;
    QString m_content;
    QString m_error;
    QStackedWidget *m_stack = nullptr;
    FileEditor *m_editor = nullptr;
    QLabel *m_errorLabel = nullptr;
    AppButton *m_errorClose = nullptr;
    QPointer<ConfirmDialog> m_question;
    AppButton *m_errorRetry = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo::cloud

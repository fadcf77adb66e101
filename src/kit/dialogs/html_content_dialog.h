#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/sys/agreement.h"
#include "utils/task_scope.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace kivo {

class SafeHtmlView;
class SysAgreementApi;

// A long HTML text in a large scrolling dialog: an agreement fetched by its key, or a title and HTML the
// caller already has. A click outside closes it.
class HtmlContentDialog : public OverlayDialog {
    Q_OBJECT
public:
    HtmlContentDialog(QWidget *context, std::optional<QString> agreementKey, std::optional<QString> title,
                      std::optional<QString> htmlContent, SysAgreementApi *api = nullptr);

    // Opens the agreement of `key`, read through `api`; ends when the dialog closes.
    static QCoro::Task<void> show(QWidget *context, QString key, SysAgreementApi *api);
    static QCoro::Task<void> showContent(QWidget *context, QString title, QString html);

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    QString titleText() const;
    QLabel *titleLabel() const { return m_title; }
    QStackedWidget *body() const { return m_body; }
    SafeHtmlView *htmlView() const { return m_html; }
    QWidget *closeButton() const { return m_close; }

    void loadAgreement();

private:
    QCoro::Task<void> runLoad();
    void refresh();
    QWidget *buildError();

    std::optional<QString> m_key;
    std::optional<QString> m_givenTitle;
    std::optional<QString> m_givenHtml;
    SysAgreementApi *m_api;
    bool m_loading = true;
    std::optional<Agreement> m_agreement;
    std::optional<QString> m_error;

    QLabel *m_title = nullptr;
    QWidget *m_close = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorLabel = nullptr;
    SafeHtmlView *m_html = nullptr;
    QLabel *m_empty = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

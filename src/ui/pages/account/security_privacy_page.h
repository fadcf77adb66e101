#pragma once

#include "api/captcha/captcha_api.h"
#include "pages/account/logoff_confirm_dialog.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace kivo {

class ApiService;
class AppButton;
class Navigator;
class Toaster;
class UserService;
class VerifyCodeInput;

// "安全与隐私": the password change proven by an SMS code, and closing the account.
class SecurityPrivacyPage : public QWidget {
    Q_OBJECT
public:
    SecurityPrivacyPage(ApiService &api, UserService &user, Toaster &toasts, Navigator &navigator,
                        QWidget *parent = nullptr);

    QLineEdit *phoneField() const { return m_phone; }
    VerifyCodeInput *codeInput() const { return m_code; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmField() const { return m_confirm; }
    AppButton *changeButton() const { return m_change; }
    AppButton *logoffButton() const { return m_logoff; }
    LogoffConfirmDialog *logoffDialog() const { return m_logoffDialog; }
    bool isBusy() const { return m_busy; }

    void updatePassword();
    void openLogoffDialog();

private:
    QCoro::Task<bool> sendCode();
    static QCoro::Task<void> runUpdate(SecurityPrivacyPage *self, ApiService *api, UserService *user,
                                       Navigator *navigator, QString password, QString confirm, QString code);
    static QCoro::Task<void> logOff(QPointer<SecurityPrivacyPage> self, ApiService *api, UserService *user,
                                    Navigator *navigator, QString password);
    void setBusy(bool busy);

    ApiService &m_api;
    UserService &m_user;
    Toaster &m_toasts;
    Navigator &m_navigator;
    CaptchaApi m_captchaApi;
    QLineEdit *m_phone = nullptr;
    VerifyCodeInput *m_code = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    AppButton *m_change = nullptr;
    AppButton *m_logoff = nullptr;
    QPointer<LogoffConfirmDialog> m_logoffDialog;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace kivo

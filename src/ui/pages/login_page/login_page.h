#pragma once

#include "api/captcha/captcha_api.h"
#include "api/user/user_api.h"
#include "pages/login_page/login_services.h"
#include "utils/task_scope.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QAction;

namespace kivo {

class ApiService;
class AppButton;
class Navigator;
class Toaster;
class UserService;
class VerifyCodeInput;

// The screen at "/login": phone number with a password or an SMS code (sign-in or registration with
// an optional invitation code). A successful sign-in stores the session and opens the friends area.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(const LoginServices &services, QWidget *parent = nullptr);

    bool isSmsMode() const { return m_smsMode; }
    bool isBusy() const { return m_busy; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> handleLogin();
    QCoro::Task<bool> sendVerificationCode();
    void toggleLoginMode();
    void setBusy(bool busy);
    void applyMode();
    QString secretText() const;
    QWidget *buildSocialLoginButton(const QString &assetPath, const QString &label, std::function<void()> onTap,
                                    bool useThemeColor = false);
    QWidget *buildLeftPanel(std::function<QImage()> readPicture);
    QWidget *buildRightPanel();

    ApiService &m_api;
    UserService &m_session;
    Toaster &m_toasts;
    Navigator &m_navigator;
    UserApi m_userApi;
    CaptchaApi m_captchaApi;

    QLineEdit *m_phone = nullptr;
    QLineEdit *m_password = nullptr;
    QAction *m_eye = nullptr;
    VerifyCodeInput *m_code = nullptr;
    QLineEdit *m_invite = nullptr;
    AppButton *m_loginButton = nullptr;
    QWidget *m_modeTile = nullptr;

    bool m_passwordHidden = true;
    bool m_busy = false;
    bool m_smsMode = false;
    TaskScope m_tasks;
};

} // namespace kivo

#include "pages/account/security_privacy_page.h"

#include "api/user/sms_api.h"
#include "api/user/user_api.h"
#include "captcha/captcha_gated_send.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/verify_code_input.h"
#include "frame/sign_out.h"
#include "pages/account/account_page_kit.h"
#include "pages/account/logoff_confirm_dialog.h"
#include "services/api_service.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "toasts/toaster.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kFieldWidth = 400;
constexpr int kFieldHeight = 44;

// The danger zone, tinted with the error colour.
class DangerBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor error = ThemeHelper::errorColor();
        p.setPen(QPen(ThemeHelper::withOpacity(error, 0.4), 1));
        p.setBrush(ThemeHelper::withOpacity(error, 0.08));
        const qreal radius = tokens::radius().large;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

QLineEdit *makeField(const QString &objectName, const QString &hint, const QString &icon, QWidget *parent) {
    auto *field = new AppTextField(hint, parent);
    field->setObjectName(objectName);
    field->setFixedSize(kFieldWidth, kFieldHeight);
    field->addAction(IconFont::icon(icon, 20, {}), QLineEdit::LeadingPosition);
    return field;
}

QCoro::Task<void> sendPasswordSms(ApiService *api, Toaster *toasts, QString token) {
    try {
        // The failure is said once, below; the request layer stays quiet.
        SmsApi sms(api->quiet());
        auto send = sms.sendPasswordSms(token);
        co_await send;
    } catch (const std::exception &) {
        toasts->showError(QStringLiteral("验证码发送失败"));
        throw;
    }
}

} // namespace

SecurityPrivacyPage::SecurityPrivacyPage(ApiService &api, UserService &user, Toaster &toasts, Navigator &navigator,
                                         QWidget *parent)
    : QWidget(parent), m_api(api), m_user(user), m_toasts(toasts), m_navigator(navigator), m_captchaApi(api) {
    setObjectName(QStringLiteral("SecurityPrivacyPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *form = nullptr;
    outer->addWidget(account_kit::scrollingForm(this, &form));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(14);
    column->addWidget(account_kit::pageTitle(QStringLiteral("安全与隐私"), this));
    column->addWidget(account_kit::fieldLabel(QStringLiteral("修改密码"), this));

    m_phone = makeField(QStringLiteral("securityPhone"), QStringLiteral("输入当前账号密保手机"),
                        QStringLiteral("phone_android"), this);
    m_phone->setReadOnly(true);
    if (const auto current = m_user.getCurrentUser(); current && !current->phone.isEmpty())
        m_phone->setText(current->phone);
    column->addWidget(m_phone);

    VerifyCodeInput::Options code;
    code.hintText = QStringLiteral("请输入验证码");
    code.buttonText = QStringLiteral("获取验证码");
    code.seconds = 60;
    code.width = 110;
    code.prefixIcon = QStringLiteral("verified_user");
    code.onSend = [this] { return sendCode(); };
    m_code = new VerifyCodeInput(code, this);
    m_code->setObjectName(QStringLiteral("securityCode"));
    m_code->setFixedSize(kFieldWidth, kFieldHeight);
    column->addWidget(m_code);

    m_password = makeField(QStringLiteral("newPassword"), QStringLiteral("请输入新密码"), QStringLiteral("lock"), this);
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(m_password);
    m_confirm = makeField(QStringLiteral("confirmPassword"), QStringLiteral("请重新输入并确认新密码"),
                          QStringLiteral("lock"), this);
    m_confirm->setEchoMode(QLineEdit::Password);
    column->addWidget(m_confirm);

    AppButtonOptions change;
    change.text = QStringLiteral("确认修改");
    change.width = 200;
    change.height = 48;
    change.onPressed = [this] { updatePassword(); };
    m_change = new AppButton(change, this);
    m_change->setObjectName(QStringLiteral("changePasswordButton"));
    column->addWidget(m_change);

    column->addSpacing(8);
    column->addWidget(account_kit::dividerLine(this));
    column->addSpacing(8);
    column->addWidget(account_kit::fieldLabel(QStringLiteral("注销账号"), this));
    auto *danger = new DangerBox(this);
    auto *dangerRow = new QHBoxLayout(danger);
    dangerRow->setContentsMargins(20, 16, 20, 16);
    dangerRow->setSpacing(16);
    auto *icon = new QLabel(danger);
    icon->setPixmap(IconFont::pixmap(QStringLiteral("warning"), 28, ThemeHelper::errorColor(), devicePixelRatioF()));
    icon->setFixedSize(28, 28);
    dangerRow->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(QStringLiteral("危险操作：注销账号"), danger);
    heading->setFont(pixelFont(heading->font(), 15, true));
    AppStyle::setTextRole(heading, AppStyle::TextRole::error);
    texts->addWidget(heading);
    auto *text = account_kit::secondaryLabel(
        QStringLiteral("注销后将无法再登录此账号，所有数据将被清空且无法恢复，请谨慎操作。"), 13, danger);
    text->setWordWrap(true);
    texts->addWidget(text);
    AppButtonOptions logoff;
    logoff.text = QStringLiteral("立即注销");
    logoff.width = 200;
    logoff.height = 48;
    logoff.backgroundColor = ThemeHelper::errorColor();
    logoff.onPressed = [this] { openLogoffDialog(); };
    m_logoff = new AppButton(logoff, danger);
    m_logoff->setObjectName(QStringLiteral("logoffButton"));
    texts->addSpacing(6);
    texts->addWidget(m_logoff, 0, Qt::AlignLeft);
    dangerRow->addLayout(texts, 1);
    column->addWidget(danger);
    column->addStretch();
}

QCoro::Task<bool> SecurityPrivacyPage::sendCode() {
    ApiService *api = &m_api;
    Toaster *toasts = &m_toasts;
    auto sending = sendAfterCaptcha(this, &m_captchaApi, toasts,
                                    [api, toasts](QString token) { return sendPasswordSms(api, toasts, token); });
    co_return co_await m_tasks.guard(std::move(sending));
}

void SecurityPrivacyPage::setBusy(bool busy) {
    m_busy = busy;
    m_change->setLoading(busy);
}

void SecurityPrivacyPage::updatePassword() {
    if (m_busy)
        return;
    // Passwords go exactly as typed: trimming would set a secret other than the one the member chose.
    const QString password = m_password->text();
    const QString confirm = m_confirm->text();
    const QString code = m_code->field()->text().trimmed();
    if (password.isEmpty() || confirm.isEmpty() || code.isEmpty()) {
        m_toasts.showError(QStringLiteral("请填写完整信息"));
        return;
    }
    if (password != confirm) {
        m_toasts.showError(QStringLiteral("两次输入的密码不一致"));
        return;
    }
    m_tasks.start(runUpdate(this, &m_api, &m_user, &m_navigator, password, confirm, code));
}

QCoro::Task<void> SecurityPrivacyPage::runUpdate(SecurityPrivacyPage *self, ApiService *api, UserService *user,
                                                 Navigator *navigator, QString password, QString confirm,
                                                 QString code) {
    self->setBusy(true);
    bool changed = false;
    try {
        UserApi users(*api);
        auto updating = users.updatePassword(password, confirm, code);
        co_await self->m_tasks.guard(std::move(updating));
        changed = true;
    } catch (const std::exception &) {
        // The REST client has shown its toast; the fields keep their values.
    }
    self->setBusy(false);
    if (!changed)
        co_return;
    self->m_toasts.showSuccess(QStringLiteral("密码修改成功，请重新登录"));
    self->m_password->clear();
    self->m_confirm->clear();
    self->m_code->field()->clear();
    auto leaving = user->logout();
    // unguarded: signing out may take the page with it; the way to the login page is the client's all the same
    co_await leaving;
    goToLogin(*navigator);
}

void SecurityPrivacyPage::openLogoffDialog() {
    if (m_logoffDialog && !m_logoffDialog->isClosing())
        return;
    QPointer self(this);
    ApiService *api = &m_api;
    UserService *user = &m_user;
    Navigator *navigator = &m_navigator;
    m_logoffDialog = showLogoffConfirmDialog(
        this, [] {},
        [self, api, user, navigator](QString password) { return logOff(self, api, user, navigator, password); });
}

QCoro::Task<void> SecurityPrivacyPage::logOff(QPointer<SecurityPrivacyPage> self, ApiService *api, UserService *user,
                                              Navigator *navigator, QString password) {
    UserApi users(*api);
    auto closing = users.logOff(password);
    // unguarded: an account once closed signs out also when the page goes meanwhile (the pointer below)
    co_await closing;
    if (!self)
        co_return;
    self->m_toasts.showSuccess(QStringLiteral("账号已注销"));
    if (self->m_logoffDialog)
        self->m_logoffDialog->close();
    auto leaving = user->logout();
    // unguarded: as above
    co_await leaving;
    goToLogin(*navigator);
}

} // namespace kivo

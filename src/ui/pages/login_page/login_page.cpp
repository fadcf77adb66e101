#include "pages/login_page/login_page.h"

#include "api/channel/channel_invite_api.h"
#include "app/main_window.h"

#include "api/user/sms_api.h"
#include "captcha/captcha_gated_send.h"
#include "controls/app_button.h"
#include "controls/close_button.h"
#include "controls/tap_area.h"
#include "controls/verify_code_input.h"
#include "dialogs/confirm_dialog.h"
#include "images/bundled_picture.h"
#include "navigation/navigator.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/local/database_service.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/shell_colors.h"
#include "toasts/toaster.h"

#include <QAction>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWindow>
#include <future>

namespace kivo {

namespace {

const QString kLogoPath = QStringLiteral(":/assets/images/app/app_logo.png");
const QString kBackgroundPath = QStringLiteral(":/assets/images/login/login_bg.jpg");
const QString kPhonePicture = QStringLiteral(":/assets/images/login/phone.png");
const QString kPasswordPicture = QStringLiteral(":/assets/images/login/password.png");
const QString kWechatPicture = QStringLiteral(":/assets/images/login/wechat.png");
const QString kQqPicture = QStringLiteral(":/assets/images/login/qq.png");
const QString kLoginPageOnlineFriends = QStringLiteral("/friend/friend-info/online");

// Signed in from an invitation link ("/login?channelCode=…"): join that server and open it; the
// friends area when there is no code or the join fails.
QCoro::Task<void> openAfterSignIn(ApiService *api, Navigator *navigator) {
    const QString code = QUrlQuery(QUrl(navigator->currentLocation()).query())
                             .queryItemValue(QStringLiteral("channelCode"), QUrl::FullyDecoded);
    QString target = kLoginPageOnlineFriends;
    if (!code.isEmpty()) {
        ChannelInviteApi invites(*api);
        try {
            auto joining = invites.joinChannel(code);
            const JoinChannelResult joined = co_await joining;
            target = QStringLiteral("/channel/") + joined.id + QLatin1Char('/') + joined.defaultChannel;
        } catch (...) {
            // The request's own toast has told why.
        }
    }
    navigator->go(target);
}

// The hero picture decoded straight at the size that covers `device`: a JPEG decoded scaled takes a fraction of
// the memory and time of the whole picture, which is larger than the panel.
QImage readHeroPicture(const QSize &device) {
    QImageReader reader(kBackgroundPath, QByteArrayLiteral("jpg"));
    reader.setAutoDetectImageFormat(false);
    const QSize whole = reader.size();
    if (whole.isValid() && !device.isEmpty()) {
        const QSize cover = whole.scaled(device, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < whole.width())
            reader.setScaledSize(cover);
    }
    return reader.read();
}

constexpr int kColumnWidth = 360;
constexpr int kLoginPageFieldHeight = 48;

QFont loginPixelFont(const QFont &base, int px, QFont::Weight weight = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// The left panel: the dark blue hero with its picture at half opacity, the logo and the slogan.
class HeroPanel : public QWidget {
public:
    // The picture is decoded on a worker thread after the panel's first paint, when its size is known, at the size
    // that covers the panel; the panel is painted again when it arrives, so the window never waits for it.
    HeroPanel(std::function<QImage()> readPicture, QWidget *parent)
        : QWidget(parent),
          m_readPicture(readPicture ? std::move(readPicture) : [this] { return readHeroPicture(m_readSize); }) {
        setObjectName(QStringLiteral("loginHero"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(40, 32, 40, 40);

        auto *brand = new QHBoxLayout;
        brand->setSpacing(12);
        auto *logo = new QLabel(this);
        logo->setObjectName(QStringLiteral("loginLogo"));
        QPixmap logoPixmap = bundledPixmap(kLogoPath);
        logoPixmap.setDevicePixelRatio(logoPixmap.width() / 40.0);
        logo->setPixmap(logoPixmap);
        logo->setFixedSize(40, 40);
        auto *name = whiteLabel(QStringLiteral("柯沃开黑"), 22, QFont::Bold);
        brand->addWidget(logo);
        brand->addWidget(name);
        brand->addStretch();
        column->addLayout(brand);

        column->addStretch();
        auto *slogan = whiteLabel(QStringLiteral("开黑，从未如此简单"), 44, QFont::Bold);
        slogan->setAlignment(Qt::AlignCenter);
        auto *subline = whiteLabel(QStringLiteral("与全球数百万玩家一起，享受你的游戏时光"), 18, QFont::Normal);
        subline->setAlignment(Qt::AlignCenter);
        AppStyle::setTextRole(subline, AppStyle::TextRole::onAccentMuted);
        column->addWidget(slogan);
        column->addSpacing(16);
        column->addWidget(subline);
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const QColor hero = tokens::shell().hero;
        const qreal ratio = devicePixelRatioF();
        const QSize device = (QSizeF(size()) * ratio).toSize();
        if (!m_readingAsked) {
            // Once this first frame is out: the decoding would otherwise share the start's busiest moment.
            m_readingAsked = true;
            QTimer::singleShot(0, this, [this, device] { startReading(device); });
        }
        QPainter p(this);
        // Until the worker is done, the bare hero colour, with no panel-sized copy; its repaint brings the picture.
        if (!m_worker.valid() || (m_picture.valid() && !pictureArrived())) {
            p.fillRect(rect(), hero);
            return;
        }
        if (m_composed.size() != device || m_composedOn != hero) {
            m_composed = composeBackground(device, hero);
            m_composed.setDevicePixelRatio(ratio);
            m_composedOn = hero;
        }
        p.drawPixmap(0, 0, m_composed);
    }

private:
    void startReading(const QSize &device) {
        m_readSize = device;
        // The picture is handed over before the repaint is asked for, so that repaint finds it. The worker's
        // future is the last member: its destructor waits for the worker, so `this` outlives the posting, and the
        // event itself is dropped if the panel is gone when it would be delivered.
        m_picture = m_delivered.get_future();
        m_worker = std::async(std::launch::async, [this] {
            m_delivered.set_value(m_readPicture());
            QMetaObject::invokeMethod(
                this, [this] { update(); }, Qt::QueuedConnection);
        });
    }

    // The picture at half opacity over the hero colour, covering the panel: composed once per size and theme,
    // so a paint only copies it. The decoded picture is let go once composed (it is far larger than the panel);
    // a later size decodes it again.
    QPixmap composeBackground(const QSize &device, const QColor &hero) {
        QPixmap composed(device);
        composed.fill(hero);
        if (!m_picture.valid())
            m_readSize = device;
        const QImage picture = m_picture.valid() ? m_picture.get() : m_readPicture();
        if (picture.isNull() || device.isEmpty())
            return composed;
        const QSize cover = picture.size().scaled(device, Qt::KeepAspectRatioByExpanding);
        QPainter p(&composed);
        p.setOpacity(0.5);
        // Scaled while drawn: a scaled copy first would hold a second panel-sized picture at the first paint.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint((device.width() - cover.width()) / 2, (device.height() - cover.height()) / 2), cover),
                    picture);
        return composed;
    }

    QLabel *whiteLabel(const QString &text, int px, QFont::Weight weight) {
        auto *label = new QLabel(text, this);
        label->setFont(loginPixelFont(label->font(), px, weight));
        AppStyle::setTextRole(label, AppStyle::TextRole::onAccent);
        return label;
    }

    bool pictureArrived() const {
        return m_picture.valid() && m_picture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    std::function<QImage()> m_readPicture;
    QSize m_readSize; // what the bundled picture is read to cover; set before each read
    bool m_readingAsked = false;
    std::promise<QImage> m_delivered;
    std::future<QImage> m_picture;
    QPixmap m_composed;
    QColor m_composedOn;
    std::future<void> m_worker;
};

// A bordered tile of "其他登录方式": a 24 x 24 picture above its label.
class LoginTile : public TapArea {
public:
    LoginTile(QString picture, QString label, std::function<void()> onTap, bool useThemeColor, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_useThemeColor(useThemeColor) {
        setFixedSize(96, 72);
        setFocusPolicy(Qt::TabFocus);
        set(std::move(picture), std::move(label));
    }

    void set(QString picture, QString label) {
        m_picture = readBundledPicture(picture);
        m_label = std::move(label);
        setAccessibleName(m_label);
        update();
    }
    const QString &label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(isHovered() ? ThemeHelper::primaryColor() : ThemeHelper::borderColor(), 1));
        p.setBrush(isHovered() ? ThemeHelper::hoverColor() : Qt::transparent);
        p.drawRoundedRect(box, 8, 8);

        const QRectF pictureBox((width() - 24) / 2.0, 14, 24, 24);
        if (m_useThemeColor) {
            // The picture's shape in the text colour.
            QImage tinted(m_picture.size(), QImage::Format_ARGB32_Premultiplied);
            tinted.fill(Qt::transparent);
            QPainter tint(&tinted);
            tint.drawImage(0, 0, m_picture);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), ThemeHelper::textColor());
            tint.end();
            p.drawImage(pictureBox, tinted);
        } else {
            p.drawImage(pictureBox, m_picture);
        }
        p.setPen(ThemeHelper::textColor());
        p.setFont(loginPixelFont(font(), 12));
        p.drawText(QRectF(0, 44, width(), 20), Qt::AlignHCenter | Qt::AlignTop, m_label);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)
            tap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QImage m_picture;
    QString m_label;
    bool m_useThemeColor;
};

// The strip along the top edge by which the frameless window is dragged.
class DragStrip : public QWidget {
public:
    explicit DragStrip(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("loginDragStrip"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};

QCoro::Task<void> sendLoginSms(ApiService *api, QString phone, QString token) {
    // ApiService shows the server's message when sending fails.
    SmsApi sms(*api);
    auto send = sms.sendLoginSms(phone, token);
    co_await std::move(send);
}

QLineEdit *loginPageMakeField(const QString &objectName, const QString &hint, const QString &icon, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setFixedHeight(kLoginPageFieldHeight);
    field->addAction(IconFont::icon(icon, 20, {}), QLineEdit::LeadingPosition);
    return field;
}

} // namespace

void LoginPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The member comes here to type: the phone number first, also after a session ended under another screen.
    QWidget *focus = window()->focusWidget();
    if (m_phone && (!focus || !isAncestorOf(focus)))
        m_phone->setFocus(Qt::OtherFocusReason);
}

LoginPage::LoginPage(const LoginServices &services, QWidget *parent)
    : QWidget(parent), m_api(services.api), m_session(services.user), m_toasts(services.toasts),
      m_navigator(services.navigator), m_userApi(services.api), m_captchaApi(services.api) {
    setObjectName(QStringLiteral("loginPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftPanel(services.heroPicture), 3);
    row->addWidget(buildRightPanel(), 2);

    // Above both panels: the drag strip along the top and the close button at its right end.
    auto *strip = new DragStrip(this);
    // Signed out there is nothing to hide to the tray: the client ends without the exit dialog.
    auto *close = new CloseButton(
        CloseButton::panel(), [this] { MainWindow::closeWindowOf(this); }, this);
    close->setObjectName(QStringLiteral("loginClose"));
    close->setFixedSize(40, 32);
    close->setToolTip(QStringLiteral("关闭"));
    AppStyle::setButtonRole(close, AppStyle::ButtonRole::text);
    const auto placeChrome = [this, strip, close] {
        strip->setGeometry(0, 0, width(), 32);
        close->move(width() - close->width() - 4, 4);
        strip->raise();
        close->raise();
    };
    class ResizeWatcher : public QObject {
    public:
        ResizeWatcher(QObject *parent, std::function<void()> onResize)
            : QObject(parent), m_onResize(std::move(onResize)) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Resize)
                m_onResize();
            return false;
        }

    private:
        std::function<void()> m_onResize;
    };
    installEventFilter(new ResizeWatcher(this, placeChrome));
    placeChrome();

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { update(); });
    applyMode();
}

QWidget *LoginPage::buildLeftPanel(std::function<QImage()> readPicture) {
    return new HeroPanel(std::move(readPicture), this);
}

QWidget *LoginPage::buildRightPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("loginForm"));
    AppStyle::setSurface(panel, AppStyle::Surface::page);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->addStretch();

    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    auto *holder = new QWidget(panel);
    holder->setFixedWidth(kColumnWidth);
    holder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);

    auto *welcome = new QLabel(QStringLiteral("欢迎回来"), holder);
    welcome->setObjectName(QStringLiteral("loginWelcome"));
    welcome->setFont(loginPixelFont(welcome->font(), 28, QFont::Bold));
    column->addWidget(welcome);
    column->addSpacing(12);

    m_phone = loginPageMakeField(QStringLiteral("phoneField"), QStringLiteral("请输入手机号"),
                                 QStringLiteral("person_outline"), holder);
    column->addWidget(m_phone);

    m_password = loginPageMakeField(QStringLiteral("passwordField"), QStringLiteral("请输入密码"),
                                    QStringLiteral("lock_outline"), holder);
    AppStyle::setPasswordBullets(m_password);
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordEye"));
    connect(m_eye, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        applyMode();
    });
    column->addWidget(m_password);

    VerifyCodeInput::Options codeOptions;
    codeOptions.hintText = QStringLiteral("请输入验证码");
    codeOptions.onSend = [this]() { return sendVerificationCode(); };
    codeOptions.seconds = 60;
    codeOptions.buttonText = QStringLiteral("发送验证码");
    codeOptions.prefixIcon = QStringLiteral("lock_outline");
    m_code = new VerifyCodeInput(codeOptions, holder);
    connect(m_code, &VerifyCodeInput::submitted, this, [this] { m_tasks.start(handleLogin()); });
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setFixedHeight(kLoginPageFieldHeight);
    column->addWidget(m_code);

    m_invite = loginPageMakeField(QStringLiteral("inviteField"), QStringLiteral("请输入邀请码（选填）"),
                                  QStringLiteral("card_giftcard"), holder);
    column->addWidget(m_invite);

    for (QLineEdit *field : {m_phone, m_password, m_invite})
        connect(field, &QLineEdit::returnPressed, this, [this] { m_tasks.start(handleLogin()); });

    AppButtonOptions button;
    button.height = kLoginPageFieldHeight;
    button.text = QStringLiteral("登录");
    button.loadingText = QString();
    button.borderRadius = 8;
    button.fontSize = 16;
    button.onPressed = [this] { m_tasks.start(handleLogin()); };
    m_loginButton = new AppButton(button, holder);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    column->addSpacing(8);
    column->addWidget(m_loginButton);
    column->addSpacing(16);

    auto *other = new QLabel(QStringLiteral("其他登录方式"), holder);
    other->setObjectName(QStringLiteral("otherLoginLabel"));
    other->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(other, AppStyle::TextRole::secondary);
    column->addWidget(other);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    tiles->addStretch();
    m_modeTile = buildSocialLoginButton(
        kPhonePicture, QStringLiteral("手机登录"), [this] { toggleLoginMode(); }, true);
    m_modeTile->setObjectName(QStringLiteral("modeTile"));
    tiles->addWidget(m_modeTile);
    const auto notYet = [this] { showConfirmDialog(this, QStringLiteral("提示"), QStringLiteral("暂未实现")); };
    auto *wechat = buildSocialLoginButton(kWechatPicture, QStringLiteral("微信登录"), notYet);
    wechat->setObjectName(QStringLiteral("wechatTile"));
    tiles->addWidget(wechat);
    auto *qq = buildSocialLoginButton(kQqPicture, QStringLiteral("QQ登录"), notYet);
    qq->setObjectName(QStringLiteral("qqTile"));
    tiles->addWidget(qq);
    tiles->addStretch();
    column->addLayout(tiles);

    outer->addWidget(holder, 0, Qt::AlignHCenter);
    outer->addStretch();
    return panel;
}

QWidget *LoginPage::buildSocialLoginButton(const QString &assetPath, const QString &label, std::function<void()> onTap,
                                           bool useThemeColor) {
    return new LoginTile(assetPath, label, std::move(onTap), useThemeColor, this);
}

void LoginPage::applyMode() {
    m_password->setVisible(!m_smsMode);
    m_code->setVisible(m_smsMode);
    m_invite->setVisible(m_smsMode);
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(
        IconFont::icon(m_passwordHidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), 20));
    m_eye->setToolTip(m_passwordHidden ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));
    m_loginButton->setText(m_smsMode ? QStringLiteral("登录/注册") : QStringLiteral("登录"));
    static_cast<LoginTile *>(m_modeTile)
        ->set(m_smsMode ? kPasswordPicture : kPhonePicture,
              m_smsMode ? QStringLiteral("密码登录") : QStringLiteral("手机登录"));
}

void LoginPage::toggleLoginMode() {
    m_smsMode = !m_smsMode;
    // Only the secret goes: the phone number and the invitation code stay.
    m_password->clear();
    m_code->field()->clear();
    applyMode();
}

QString LoginPage::secretText() const { return m_smsMode ? m_code->field()->text() : m_password->text(); }

void LoginPage::setBusy(bool busy) {
    m_busy = busy;
    m_loginButton->setLoading(busy);
}

QCoro::Task<void> LoginPage::handleLogin() {
    // One sign-in at a time, whether started by the button or by Enter.
    if (m_busy)
        co_return;
    const QString phone = m_phone->text();
    const QString secret = secretText();
    const bool sms = m_smsMode;
    if (phone.isEmpty() || secret.isEmpty()) {
        m_toasts.showWarning(sms ? QStringLiteral("请输入手机号和验证码") : QStringLiteral("请输入手机号和密码"));
        co_return;
    }
    const QString invite = m_invite->text();
    setBusy(true);
    // Not for the waits, which the guard covers: navigating may end the page at once.
    const TaskScope::Life life = m_tasks.life();
    std::optional<QJsonObject> reply;
    try {
        const std::optional<QString> inviteCode = invite.isEmpty() ? std::nullopt : std::optional<QString>(invite);
        auto request = sms ? m_userApi.smsLogin(phone, secret, inviteCode) : m_userApi.pwdLogin(phone, secret);
        reply = co_await m_tasks.guard(std::move(request));
    } catch (const PayloadError &e) {
        // A reply that is not the sign-in map: ApiService had nothing to complain about.
        if (life)
            m_toasts.showError(errorText(e));
    } catch (const std::exception &) {
        // ApiService has shown the server's message.
    }
    if (reply) {
        try {
            auto save = m_session.saveUserInfo(*reply);
            co_await m_tasks.guard(std::move(save));
            auto opening = openAfterSignIn(&m_api, &m_navigator);
            co_await m_tasks.guard(std::move(opening));
        } catch (const DatabaseError &e) {
            // Not the account's fault and not gone by itself: it stays until read, and says what to do.
            if (e.diskFull()) {
                ConfirmDialogOptions notice;
                notice.showCancel = false;
                showConfirmDialog(this, QStringLiteral("登录失败"), errorText(e), std::move(notice));
            } else if (life) {
                m_toasts.showError(errorText(e));
            }
        } catch (const std::exception &e) {
            if (life)
                m_toasts.showError(errorText(e));
        }
    }
    if (life)
        setBusy(false);
}

QCoro::Task<bool> LoginPage::sendVerificationCode() {
    const QString phone = m_phone->text();
    if (phone.isEmpty()) {
        m_toasts.showError(QStringLiteral("请输入手机号"));
        co_return false;
    }
    ApiService *api = &m_api;
    auto sending = sendAfterCaptcha(this, &m_captchaApi, &m_toasts,
                                    [api, phone](QString token) { return sendLoginSms(api, phone, token); });
    co_return co_await m_tasks.guard(std::move(sending));
}

} // namespace kivo

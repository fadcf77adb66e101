#include "frame/menu/user_info_tooltip.h"

#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/frame_services.h"
#include "frame/settings/settings_overlay.h"
#include "frame/sign_out.h"
#include "pages/user/widgets/user_profile_card.h"
#include "services/user/user_service.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

QToolButton *footerButton(const QString &text, const QString &glyph, const QColor &color, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(IconFont::icon(glyph, 18, color));
    button->setIconSize(QSize(18, 18));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; padding: 6px 10px; }").arg(cssColor(color)));
    return button;
}

// The card at the window's bottom edge; its height is the card's own measured height.
class UserInfoTooltipDialog : public OverlayDialog {
public:
    UserInfoTooltipDialog(QWidget *context, const FrameServices &app, const User &user, int left)
        : OverlayDialog(context), m_left(left) {
        setObjectName(QStringLiteral("userInfoTooltip"));
        setBarrierDimmed(false);
        setBarrierDismissible(true);
        setPanelDecorated(false);

        auto *footer = new QWidget;
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(16, 16, 16, 16);
        auto *settings =
            footerButton(QStringLiteral("用户设置"), QStringLiteral("settings"), ThemeHelper::primaryColor(), footer);
        settings->setObjectName(QStringLiteral("userSettingsButton"));
        auto *logout =
            footerButton(QStringLiteral("退出登录"), QStringLiteral("logout"), ThemeHelper::errorColor(), footer);
        logout->setObjectName(QStringLiteral("logoutButton"));
        row->addStretch();
        row->addWidget(settings);
        row->addStretch();
        row->addWidget(logout);
        row->addStretch();

        UserProfileCard::Options options;
        options.user = user;
        options.images = &app.images;
        options.showActions = false;
        options.showOnline = false;
        options.footer = footer;
        options.minHeight = UserInfoTooltip::kMinCardHeight;
        auto *layout = new QVBoxLayout(panel());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new UserProfileCard(options, panel()));

        const QPointer<QWidget> host = parentWidget();
        connect(settings, &QToolButton::clicked, this, [this, host, app] {
            close();
            if (host)
                showSettingsOverlay(host, app);
        });
        connect(logout, &QToolButton::clicked, this, [this, host, app] {
            close();
            if (host)
                UserInfoTooltip::confirmSignOut(host, app);
        });
    }

protected:
    QRect panelGeometry(const QSize &hint) const override {
        const int h = qMin(qMax(hint.height(), UserInfoTooltip::kMinCardHeight), height());
        return {m_left, height() - h, UserInfoTooltip::kCardWidth, h};
    }

private:
    int m_left;
};

QCoro::Task<void> confirmedSignOut(ApiService *api, UserService *user, Navigator *navigator) {
    // A failure ends quietly: the REST client has shown its toast.
    auto leaving = signOut(api, user);
    // unguarded: a sign-out runs to its end, and leads to the login page, whatever goes meanwhile
    if (co_await leaving)
        goToLogin(*navigator);
}

} // namespace

OverlayDialog *UserInfoTooltip::showUserInfo(QWidget *context, const FrameServices &services) {
    const std::optional<User> user = services.user.getCurrentUser();
    if (!user || !context || !context->isVisible())
        return nullptr;
    const int left = context->mapTo(context->window(), QPoint(0, 0)).x() + kMenuWidth;
    auto *dialog = new UserInfoTooltipDialog(context, services, *user, left);
    dialog->open();
    return dialog;
}

void UserInfoTooltip::confirmSignOut(QWidget *context, const FrameServices &services) {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("logout");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [api = &services.api, user = &services.user, navigator = &services.navigator] {
        return confirmedSignOut(api, user, navigator);
    };
    showConfirmDialog(context, QStringLiteral("退出登录"), QStringLiteral("确定要退出登录吗？"), options);
}

} // namespace kivo

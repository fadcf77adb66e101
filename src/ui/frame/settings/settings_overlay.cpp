#include "frame/settings/settings_overlay.h"

#include "build_settings.h"
#include "controls/close_button.h"
#include "controls/key_press.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_menu_column.h"
#include "frame/settings/settings_panel.h"
#include "frame/settings/unsaved_edits_guard.h"
#include "frame/sign_out.h"
#include "pages/account/appearance_theme_page.h"
#include "pages/account/invite_code_page_content.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/security_privacy_page.h"
#include "pages/account/tray_settings.h"
#include "pages/account/update_log_page_content.h"
#include "services/update_check_service.h"
#include "services/user/user_service.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/scrim_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kPanelRadius = 12;

// The overlay paints its own dimming, so the dialog frame only runs the transition.
class SettingsDialog : public OverlayDialog {
public:
    SettingsDialog(QWidget *context, const FrameServices &services) : OverlayDialog(context) {
        setObjectName(QStringLiteral("settingsDialog"));
        setBarrierDimmed(false);
        setBarrierDismissible(true);
        setPanelDecorated(false);
        setAnimationDurations(150, 75);
        auto *layout = new QVBoxLayout(panel());
        layout->setContentsMargins(0, 0, 0, 0);
        QPointer<SettingsDialog> self(this);
        m_guard = new UnsavedEditsGuard(this);
        m_overlay = new SettingsOverlay(
            services,
            [self] {
                if (self)
                    self->close();
            },
            m_guard, panel());
        layout->addWidget(m_overlay);
    }

protected:
    QRect panelGeometry(const QSize &) const override { return rect(); }
    bool mayDismiss() override { return m_guard->mayDismiss(m_overlay->currentPage()); }

private:
    UnsavedEditsGuard *m_guard = nullptr;
    SettingsOverlay *m_overlay = nullptr;
};

QCoro::Task<void> signOutFromOverlay(QPointer<SettingsOverlay> self, ApiService *api, UserService *user,
                                     Navigator *navigator, std::function<void()> onClose) {
    auto leaving = signOut(api, user);
    // unguarded: a sign-out runs to its end, and leads to the login page, whatever goes meanwhile
    if (!co_await leaving)
        co_return;
    // Signed out: the sign-in screen, even when the overlay already went with the session.
    if (self && onClose)
        onClose();
    goToLogin(*navigator);
}

} // namespace

const QStringList &SettingsOverlay::entries() {
    static const QStringList list{QStringLiteral("个人设置"), QStringLiteral("安全与隐私"), QStringLiteral("外观主题"),
                                  QStringLiteral("系统设置"), QStringLiteral("邀请码"),     QStringLiteral("更新日志"),
                                  QStringLiteral("退出登录")};
    return list;
}

const QString &SettingsOverlay::signOutEntry() { return entries().last(); }

SettingsOverlay::SettingsOverlay(const FrameServices &services, std::function<void()> onClose, UnsavedEditsGuard *guard,
                                 QWidget *parent)
    : QWidget(parent), m_services(services), m_onClose(std::move(onClose)), m_guard(guard) {
    setObjectName(QStringLiteral("SettingsOverlay"));
    m_panel = new SettingsPanel(kPanelRadius, this);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 0, 16, 0);
    auto *title = new QLabel(QStringLiteral("设置"), m_panel);
    title->setFont(pixelFont(title->font(), 20, true));
    auto *close = new CloseButton(
        CloseButton::panel(), [this] { requestClose(); }, m_panel);
    close->setObjectName(QStringLiteral("settingsCloseButton"));
    header->addWidget(title);
    header->addStretch();
    header->addWidget(close);
    column->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *menu = new SettingsMenuColumn(m_panel);
    menu->setFixedWidth(SettingsPanel::kMenuWidth);
    auto *menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(8, 0, 9, 8);
    menuColumn->setSpacing(2);
    for (const QString &entry : entries()) {
        auto *button = new QToolButton(menu);
        button->setObjectName(QStringLiteral("settingsEntry"));
        button->setText(entry);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(44);
        connect(button, &QToolButton::clicked, this, [this, entry] { choose(entry); });
        menuColumn->addWidget(button);
        m_entryButtons.append(button);
    }
    menuColumn->addStretch();
    new ArrowKeyGroup(menu, Qt::Vertical, [this] {
        QList<QWidget *> entries;
        for (QAbstractButton *button : m_entryButtons)
            entries.append(button);
        return entries;
    });
    body->addWidget(menu);
    auto *pageHost = new QWidget(m_panel);
    m_pageArea = new QStackedLayout(pageHost);
    body->addWidget(pageHost, 1);
    column->addLayout(body, 1);

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &SettingsOverlay::updateMenu);
    choose(entries().first());
}

QAbstractButton *SettingsOverlay::entryButton(const QString &entry) const {
    const auto index = entries().indexOf(entry);
    return index < 0 ? nullptr : m_entryButtons.at(index);
}

void SettingsOverlay::choose(const QString &entry) {
    if (entry == signOutEntry()) {
        // Signing out drops the shown page's edits too: their question comes first.
        if (m_guard)
            m_guard->afterDiscarding(m_page, [this] { confirmSignOut(); });
        else
            confirmSignOut();
        return;
    }
    if (entry == m_selected || !entries().contains(entry))
        return;
    if (m_guard)
        m_guard->afterDiscarding(m_page, [this, entry] { showEntry(entry); });
    else
        showEntry(entry);
}

void SettingsOverlay::requestClose() {
    const auto close = [this] {
        if (m_onClose)
            m_onClose();
    };
    if (m_guard)
        m_guard->afterDiscarding(m_page, close);
    else
        close();
}

void SettingsOverlay::showEntry(const QString &entry) {
    m_selected = entry;
    if (m_page) {
        m_pageArea->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = createPage(entry);
    m_pageArea->addWidget(m_page);
    m_pageArea->setCurrentWidget(m_page);
    updateMenu();
}

QWidget *SettingsOverlay::createPage(const QString &entry) {
    const FrameServices &s = m_services;
    QWidget *host = m_pageArea->parentWidget();
    const int index = entries().indexOf(entry);
    switch (index) {
    case 0:
        return new PersonalSettingsPage(s.api, s.user, s.images, s.toasts, host);
    case 1:
        return new SecurityPrivacyPage(s.api, s.user, s.toasts, s.navigator, host);
    case 2:
        return new AppearanceThemePage(ThemeProvider::instance(), host);
    case 3:
        return new TraySettings(s.platform, s.preferences, s.toasts, host);
    case 4:
        return new InviteCodePageContent(s.api, s.images, s.toasts, QString::fromUtf8(build::kSiteUrl), host);
    default:
        return new UpdateLogPageContent(s.api, s.updates.appVersion(), s.exit, s.toasts, host);
    }
}

void SettingsOverlay::confirmSignOut() {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("logout");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self = QPointer<SettingsOverlay>(this), api = &m_services.api, user = &m_services.user,
                         navigator = &m_services.navigator,
                         onClose = m_onClose] { return signOutFromOverlay(self, api, user, navigator, onClose); };
    showConfirmDialog(this, QStringLiteral("退出登录"), QStringLiteral("确定要退出登录吗？"), options);
}

void SettingsOverlay::updateMenu() {
    for (int i = 0; i < m_entryButtons.size(); ++i) {
        const bool selected = entries().at(i) == m_selected;
        const QColor text = i == entries().size() - 1 ? ThemeHelper::errorColor() : ThemeHelper::textColor();
        m_entryButtons.at(i)->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 6px;"
                           " text-align: left; padding-left: 16px; font-size: 14px; }"
                           " QToolButton:hover { background: %3; }")
                .arg(cssColor(text), selected ? cssColor(ThemeHelper::cardColor()) : QStringLiteral("transparent"),
                     cssColor(selected ? ThemeHelper::cardColor() : ThemeHelper::hoverColor())));
    }
}

QRect SettingsOverlay::panelRect() const { return SettingsPanel::placement(size()); }

void SettingsOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_panel->setGeometry(panelRect());
}

void SettingsOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), tokens::scrim().panel);
}

void SettingsOverlay::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()))
        requestClose();
}

OverlayDialog *showSettingsOverlay(QWidget *context, const FrameServices &services) {
    auto *dialog = new SettingsDialog(context, services);
    dialog->open();
    return dialog;
}

} // namespace kivo

#include "pages/account/tray_settings.h"

#include "controls/app_button.h"
#include "controls/toggle_switch.h"
#include "pages/account/account_page_kit.h"
#include "services/exit_preference_service.h"
#include "services/local/platform_service.h"
#include "style/pixel_font.h"
#include "toasts/toaster.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

QHBoxLayout *settingRow(const QString &text, const QString &secondary, QWidget *control, QWidget *parent) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 16, 0, 16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), 15, false));
    auto *hint = account_kit::secondaryLabel(secondary, 13, parent);
    texts->addWidget(label);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    row->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

TraySettings::TraySettings(PlatformService &platform, Preferences &preferences, Toaster &toasts, QWidget *parent)
    : QWidget(parent), m_platform(platform), m_preferences(preferences), m_toasts(toasts) {
    setObjectName(QStringLiteral("TraySettings"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(0);
    column->addWidget(account_kit::pageTitle(QStringLiteral("系统设置"), this));
    column->addSpacing(20);

    m_switch = new ToggleSwitch(QSize(44, 24), this);
    m_switch->setObjectName(QStringLiteral("autoStartSwitch"));
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_switching) {
            m_switch->setChecked(m_autoStart);
            return;
        }
        m_tasks.start(switchAutoStart(this, &m_platform, on));
    });
    AppButtonOptions reset;
    reset.width = 80;
    reset.height = 36;
    reset.padding = {};
    reset.text = QStringLiteral("重置");
    reset.onPressed = [this] {
        ExitPreferenceService(m_preferences).clearExitPreference();
        m_toasts.showSuccess(QStringLiteral("已重置退出选择设置"));
    };
    m_reset = new AppButton(reset, this);
    m_reset->setObjectName(QStringLiteral("resetExitChoiceButton"));

    column->addWidget(account_kit::dividerLine(this));
    column->addLayout(
        settingRow(QStringLiteral("开机启动"), QStringLiteral("开启后，系统启动时自动运行本应用"), m_switch, this));
    column->addWidget(account_kit::dividerLine(this));
    column->addLayout(settingRow(QStringLiteral("重置退出选择"),
                                 QStringLiteral("清除之前保存的退出方式选择，下次关闭窗口时将重新询问"), m_reset,
                                 this));
    column->addWidget(account_kit::dividerLine(this));
    column->addStretch();

    m_tasks.start(readAutoStart(this, &m_platform));
}

void TraySettings::showAutoStart(bool on) {
    m_autoStart = on;
    m_switch->setChecked(on);
}

QCoro::Task<void> TraySettings::readAutoStart(TraySettings *self, PlatformService *platform) {
    auto reading = platform->isAutoLaunchEnabled();
    const bool on = co_await self->m_tasks.guard(std::move(reading));
    if (!self->m_switching)
        self->showAutoStart(on);
}

QCoro::Task<void> TraySettings::switchAutoStart(TraySettings *self, PlatformService *platform, bool enabled) {
    self->m_switching = true;
    bool changed = false;
    bool actual = self->m_autoStart;
    try {
        auto switching = platform->setAutoLaunch(enabled);
        changed = co_await self->m_tasks.guard(std::move(switching));
        if (changed)
            actual = enabled;
        // The switch shows what the system holds now, not what was asked for.
        auto reading = platform->isAutoLaunchEnabled();
        actual = co_await self->m_tasks.guard(std::move(reading));
    } catch (const std::exception &) {
        changed = false;
    }
    self->m_switching = false;
    self->showAutoStart(actual);
    if (!changed)
        self->m_toasts.showError(QStringLiteral("开机启动设置失败"));
}

} // namespace kivo

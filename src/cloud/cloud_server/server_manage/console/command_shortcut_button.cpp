#include "cloud_server/server_manage/console/command_shortcut_button.h"

#include "cloud_server/server_manage/console/command_shortcut_panel.h"
#include "popups/popup_overlay.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace kivo {

CommandShortcutButton::CommandShortcutButton(ApiService &api, const QString &serverId,
                                             PopupOverlayController *controller, int panelHeight, QPoint offset,
                                             std::function<void(const QString &)> onSelected, QWidget *parent)
    : QWidget(parent) {
    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("commandShortcutBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    // The tint is drawn from the theme's primary colour, which differs between themes.
    const auto styleBox = [box = m_box] {
        const QColor primary = ThemeHelper::primaryColor();
        box->setStyleSheet(
            QStringLiteral(
                "QWidget#commandShortcutBox { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
                .arg(cssColor(ThemeHelper::withOpacity(primary, 0.1)), cssColor(ThemeHelper::withOpacity(primary, 0.3)))
                .arg(tokens::radius().small));
    };
    styleBox();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, m_box, styleBox);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(tokens::spacing().s, tokens::spacing().xs, tokens::spacing().s, tokens::spacing().xs);
    row->setSpacing(tokens::spacing().xs);
    row->addWidget(new IconGlyph(QStringLiteral("code"), tokens::sizes().iconSmall, &ThemeHelper::primaryColor, m_box));
    auto *label = new QLabel(QStringLiteral("快捷指令"), m_box);
    label->setFont(pixelFont(label->font(), tokens::type().caption, true));
    AppStyle::setTextRole(label, AppStyle::TextRole::primary);
    row->addWidget(label);

    PopupOverlayOptions options;
    options.direction = PopupDirection::top;
    options.offset = offset;
    options.width = kPanelWidth;
    options.tapOutsideToClose = true;
    options.controller = controller;
    QPointer<PopupOverlayController> control(controller);
    ApiService *apiRef = &api;
    options.contentBuilder = [apiRef, serverId, panelHeight, control, onSelected](std::function<void()> hide) {
        auto *panel = new CommandShortcutPanel(*apiRef, serverId, [hide, onSelected](const QString &command) {
            // Closing first, then the bar takes the command.
            const auto chosen = onSelected;
            const QString text = command;
            hide();
            if (chosen)
                chosen(text);
        });
        panel->setCloseAction(hide);
        panel->setFixedSize(kPanelWidth, panelHeight);
        return panel;
    };
    m_popup = new PopupOverlay(m_box, nullptr, std::move(options), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_popup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CommandShortcutPanel *CommandShortcutButton::panel() const {
    QWidget *card = m_popup->card();
    return card ? card->findChild<CommandShortcutPanel *>() : nullptr;
}

} // namespace kivo

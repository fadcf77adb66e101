#include "cloud_server/server_manage/console/command_input.h"

#include "cloud_server/server_manage/console/command_shortcut_button.h"
#include "cloud_server/server_manage/server_manage_services.h"
#include "controls/icon_button.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace kivo {

CommandInput::CommandInput(const ServerManageServices &services, const QString &serverId, int panelHeight,
                           QPoint popupOffset, QWidget *parent)
    : QWidget(parent), m_services(services), m_serverId(serverId), m_controller(new PopupOverlayController(this)) {
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::spacing().s, 1, tokens::spacing().s, 0);
    row->setSpacing(tokens::spacing().s);
    QPointer<CommandInput> self(this);
    m_shortcuts = new CommandShortcutButton(
        services.api, serverId, m_controller, panelHeight, popupOffset,
        [self](const QString &command) {
            if (!self)
                return;
            self->m_field->setText(command);
            self->m_field->setFocus(Qt::OtherFocusReason);
        },
        this);
    row->addWidget(m_shortcuts, 0, Qt::AlignVCenter);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("在此输入指令..."));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    row->addWidget(m_field, 1);
    m_send = new IconButton(
        QStringLiteral("send"), IconButton::bare(tokens::sizes().icon, &ThemeHelper::primaryColor), [this] { send(); },
        this);
    m_send->setObjectName(QStringLiteral("commandSendButton"));
    row->addWidget(m_send, 0, Qt::AlignVCenter);
    connect(m_field, &QLineEdit::returnPressed, this, &CommandInput::send);
}

void CommandInput::send() {
    const QString text = m_field->text();
    // What could not go out stays in the field to be sent again once the console is back.
    if (!text.isEmpty() && m_services.consoles.sendCommand(m_serverId, text))
        m_field->clear();
    m_field->setFocus(Qt::OtherFocusReason);
}

void CommandInput::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), ThemeHelper::dividerColor());
}

void CommandInput::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // After the first frame, so the page is in place when the field takes the focus.
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace kivo

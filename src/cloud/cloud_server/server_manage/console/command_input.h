#pragma once

#include "cloud_server/server_manage/server_manage_services.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace kivo {

class CommandShortcutButton;
class IconButton;
class PopupOverlayController;

// The command bar under a console: the shortcut button, the field and the send button. Text is sent exactly as
// typed; an empty field sends nothing. A shortcut replaces the text without sending. No history.
class CommandInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    CommandInput(const ServerManageServices &services, const QString &serverId, int panelHeight, QPoint popupOffset,
                 QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    CommandShortcutButton *shortcutButton() const { return m_shortcuts; }
    IconButton *sendButton() const { return m_send; }
    PopupOverlayController *popupController() const { return m_controller; }

    void send();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ServerManageServices m_services;
    QString m_serverId;
    PopupOverlayController *m_controller;
    CommandShortcutButton *m_shortcuts;
    QLineEdit *m_field;
    IconButton *m_send;
    bool m_focusedOnce = false;
};

} // namespace kivo

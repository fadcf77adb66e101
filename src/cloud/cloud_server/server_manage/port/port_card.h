#pragma once

#include "models/cloud/server_port.h"

#include <QWidget>
#include <functional>

namespace kivo {

class AppButton;
class AppTextField;
class PortInfoItem;
class ThemedIcon;

// One network allocation: its address and port to copy, a note field and either the default's check mark or
// "设为默认". Enter or leaving the note field hands its text over.
class PortCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideWidth = 100;
    static constexpr int kButtonHeight = 32;

    struct Actions {
        std::function<void(const QString &)> copy;
        std::function<void(const cloud::ServerPort &, const QString &)> submitNote;
        std::function<void(const cloud::ServerPort &)> setDefault;
    };

    PortCard(const cloud::ServerPort &port, Actions actions, QWidget *parent = nullptr);

    const cloud::ServerPort &port() const { return m_port; }
    // A new record from a load: a note that changed goes into the field.
    void setPort(const cloud::ServerPort &port);
    void setNoteText(const QString &text);
    void setSettingDefault(bool busy);

    PortInfoItem *addressItem() const { return m_address; }
    PortInfoItem *portItem() const { return m_portItem; }
    AppTextField *noteField() const { return m_note; }
    ThemedIcon *defaultMark() const { return m_mark; }
    AppButton *defaultButton() const { return m_button; }
    QString markTooltip() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submitNote();
    void refresh();

    cloud::ServerPort m_port;
    Actions m_actions;
    bool m_busy = false;
    PortInfoItem *m_address;
    PortInfoItem *m_portItem;
    AppTextField *m_note;
    ThemedIcon *m_mark;
    AppButton *m_button;
};

} // namespace kivo

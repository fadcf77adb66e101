#pragma once

#include "services/exit_preference_service.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace kivo {

class OverlayHost;

// "退出确认": asks whether closing ends the program or hides it to the tray, and whether to remember
// the answer. Lies in the overlay host over a barrier; a click on the barrier cancels.
class ExitDialog : public QWidget {
    Q_OBJECT
public:
    // The confirmed action and the remember switch, or nothing and false when cancelled.
    using Callback = std::function<void(std::optional<ExitAction> action, bool remember)>;

    // Opens with preselected chosen; minimising to the tray is offered first only where a tray exists.
    static ExitDialog *open(OverlayHost *host, Callback done, ExitAction preselected = ExitAction::minimizeToTray);

    ExitAction selectedAction() const { return m_selected; }
    bool rememberChoice() const;

    void select(ExitAction action);
    void confirm();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ExitDialog(OverlayHost *host, Callback done, ExitAction preselected);
    QFrame *makeOption(ExitAction action, const QString &glyph, const QString &label);
    void finish(std::optional<ExitAction> action, bool remember);
    void refreshOptions();

    Callback m_done;
    ExitAction m_selected = ExitAction::minimizeToTray;
    QFrame *m_card = nullptr;
    QFrame *m_closeOption = nullptr;
    QFrame *m_minimizeOption = nullptr;
    QRadioButton *m_closeRadio = nullptr;
    QRadioButton *m_minimizeRadio = nullptr;
    QFrame *m_rememberLine = nullptr;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_confirm = nullptr;
    QObject *m_hovered = nullptr;
    bool m_finished = false;
};

} // namespace kivo

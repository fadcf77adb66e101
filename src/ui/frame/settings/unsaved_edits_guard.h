#pragma once

#include "dialogs/confirm_dialog.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace kivo {

// The question a settings overlay asks before it drops the unsaved edits of its shown page (its save bar is
// up): another menu entry, the close button, Escape or a click outside wait for "确定"; "取消" keeps the edits and
// the focus where the member was typing.
class UnsavedEditsGuard : public QObject {
    Q_OBJECT
public:
    explicit UnsavedEditsGuard(OverlayDialog *overlay);

    static bool hasUnsavedEdits(const QWidget *page);
    // The question while it is open.
    ConfirmDialog *question() const { return m_question; }
    // Runs `then` at once when the page holds no unsaved edits, else once the member agrees to drop them.
    void afterDiscarding(const QWidget *page, std::function<void()> then);
    // The overlay's mayDismiss(): yes when nothing would be lost; else asks, and dismisses once the member agrees.
    bool mayDismiss(const QWidget *page);

private:
    OverlayDialog *m_overlay;
    QPointer<ConfirmDialog> m_question;
    bool m_discarding = false;
};

} // namespace kivo

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kivo {

// Keeps the keyboard focus where the member is working. When the control that has it hides, turns inert or is
// rebuilt (deleted with its row), Qt hands the focus to the next control of the window's chain, which may lie in
// the side menu, or to nothing. Instead the focus goes to the nearest control on screen in the same row, then the
// same card, up to the page or dialog, never beyond it; with nothing there to take it (the page is loading) the
// page holds it until a control shows there. One filter over the application, so every page follows it.
class FocusKeeper : public QObject {
    Q_OBJECT
public:
    // Idempotent; call once QApplication exists.
    static void install();

    // The children of `container` are pages the focus never leaves this way (a shell's outlet). Dialogs, the
    // overlay's popups and windows are such homes already.
    static void holdPagesOf(QWidget *container);
    static bool holdsPages(const QWidget *container);
    // Whether the widget holds the focus only while its page loads: nothing is marked on it.
    static bool isHolding(const QWidget *widget);
    // Gives the focus to the control nearest to `widget` (hidden or inert now) in its row, card or page; false
    // when there is none.
    static bool focusNear(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    // The control that has the focus, where it stood and what holds it, nearest first.
    struct Held {
        QPointer<QWidget> widget;
        QRect rect; // in its window
        QList<QPointer<QWidget>> ancestors;
        QList<bool> homes; // which of them are pages or dialogs
    };
    void take(QWidget *widget);
    void place(QWidget *widget);
    // Where the focus should go after `held` lost it to `passedTo` (to nothing when `passed` is false).
    void lost(const Held &held, const QPointer<QWidget> &passedTo, bool passed);
    void retryHolding();

    Held m_held;
    // The page holding the focus while it waits for a control, and where the lost one stood.
    QPointer<QWidget> m_holding;
    QRect m_holdingRect;
    bool m_retryPending = false;
};

} // namespace kivo

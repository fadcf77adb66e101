#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kivo {

// Shows which control has the keyboard focus while the member moves by keyboard (a key pressed since the last
// press of the mouse): a ring in the theme's focus colour along the control's edge, painted over it by a child
// that takes no input. After a click no focus is marked, whatever moves it. One filter over the application, so
// every control that takes the focus gets the same mark; hand-painted controls ask ringOn() rather than hasFocus().
class FocusRing : public QObject {
    Q_OBJECT
public:
    // Idempotent; call once QApplication exists.
    static void install();

    // The ring's widget while it marks `target`, else null.
    static QWidget *ringOn(const QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void attach(QWidget *target);
    void detach();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
    // Lost with the window's activation or to a popup: the ring comes back with the focus.
    QPointer<QWidget> m_suspended;
    bool m_keyboard = false;
};

} // namespace kivo

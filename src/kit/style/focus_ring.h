#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kivo {

// Shows which control has the keyboard focus once the keyboard moved it there (Tab, Shift+Tab, a shortcut):
// a ring in the theme's focus colour along the control's edge, painted over it by a child that takes no input.
// A click that moves the focus shows no ring. One filter over the application, so every control that takes the
// focus gets the same mark, the kit's hand-painted ones included.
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
};

} // namespace kivo

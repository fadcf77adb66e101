#pragma once

#include <QObject>

class QWidget;

namespace kivo {

// Keeps a turn of the wheel for scrolling: a control that would change its value or its tab under the wheel
// (drop-downs, spin boxes, sliders, tab bars) lets the turn pass on to what holds it, usually the page's scroll
// area. A closed drop-down never takes it; the others take it only while they have the keyboard focus, and the
// wheel alone never gives them the focus. One filter over the application, so pages' own controls follow too.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Idempotent; call once QApplication exists.
    static void install();

    // Whether `widget` may take a wheel turn now.
    static bool takesWheel(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace kivo

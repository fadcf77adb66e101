#pragma once

#include <QObject>

class QScrollArea;

namespace kivo {

// A scroll area is a Tab stop only where the keys have something to do there: it has something to scroll and no
// control inside it takes the focus (Tab scrolls each control into view as it reaches it). A page's scroller, a
// bar of tabs or a short list is no stop of its own, so no ring lies on what ignores the keys; a long text is, and
// the arrows scroll it. One filter over the application for the plain scroll areas; an area built to take no focus
// never takes it.
class ScrollAreaStops : public QObject {
    Q_OBJECT
public:
    // Idempotent; call once QApplication exists.
    static void install();

    // Sets whether the area is a stop now; the filter calls it as the area's content or range changes.
    static void update(QScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void track(QScrollArea *area);
};

} // namespace kivo

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace kivo {

// Gives a control that acts on a click the desktop's keys: it takes the focus with Tab and runs
// `press` on Enter, Return and Space while it has the focus. Held keys repeat nothing. Disabled controls ignore
// the keys as they ignore the click.
void pressOnKeys(QWidget *control, std::function<void()> press);

// A button that stays out of the tab chain by default (a painted glyph, a window button) joins it, and Enter
// clicks it as Space already does.
void pressOnKeys(QAbstractButton *button);

// A label's links take the focus with Tab one by one, the first (Shift+Tab: the last) as the label takes it;
// Enter opens the one that has it.
void linksOnKeys(QLabel *label);

// Enter presses whichever button has the focus (not a check box or radio button, whose Enter belongs to the
// dialog), across the application, and a control that Tab
// brings the focus to is scrolled into view in the scroll areas around it. Idempotent; call once QApplication
// exists.
void installButtonEnter();

// Moves the focus through a column (Up/Down) or row (Left/Right) of controls with the arrow keys; Home and End go
// to the ends. Members may come and go: `members` names them in their order at the time of the key, and hidden
// or disabled ones are passed over. The keys are taken on the container, which sees what its children leave; a
// member under a scroll area (which would take the arrows itself) is watched on its own. With the focus on the
// container itself (a menu that holds it on open), the first arrow enters the group at its end.
class ArrowKeyGroup : public QObject {
    Q_OBJECT
public:
    ArrowKeyGroup(QWidget *container, Qt::Orientation orientation, std::function<QList<QWidget *>()> members);
    // A grid laid out in rows: Left and Right step through `members` in their order, Up and Down go to the
    // nearest member of the row above or below, the one closest across.
    static ArrowKeyGroup *grid(QWidget *container, std::function<QList<QWidget *>()> members);

    void watch(QWidget *member);
    // One member at a time is a stop of the tab chain (its owner keeps which, by their focus policies): the arrows
    // reach the others as well, which a group otherwise passes over.
    void setRoving(bool roving) { m_roving = roving; }

    // A long list is one Tab stop: only the member last reached (at first the first) takes Tab, and the arrows
    // move among the rest, which a click still focuses. Followed as members come and go.
    void setSingleStop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives Tab to `current` (or the member kept, else the first) and takes it from the other members.
    void passStop(QWidget *current);
    void passStopLater();

    QWidget *m_container;
    Qt::Orientation m_orientation;
    std::function<QList<QWidget *>()> m_members;
    bool m_grid = false;
    bool m_roving = false;
    bool m_singleStop = false;
    bool m_passPending = false;
    QPointer<QWidget> m_stop;
};

} // namespace kivo

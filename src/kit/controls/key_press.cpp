#include "controls/key_press.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace kivo {

namespace {

bool isPressKey(const QKeyEvent *event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

class KeyPress : public QObject {
public:
    KeyPress(QWidget *control, std::function<void()> press, bool enterOnly)
        : QObject(control), m_control(control), m_press(std::move(press)), m_enterOnly(enterOnly) {
        control->installEventFilter(this);
    }
    void setPress(std::function<void()> press) { m_press = std::move(press); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_control || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPressKey(key) || (m_enterOnly && key->key() == Qt::Key_Space))
            return false;
        key->accept();
        if (key->isAutoRepeat() || !m_control->isEnabled())
            return true;
        // The action may delete the control and with it this filter; it runs on a copy.
        const auto press = m_press;
        press();
        return true;
    }

private:
    QWidget *m_control;
    std::function<void()> m_press;
    bool m_enterOnly;
};

// Scrolls each area around the control, innermost first, until the control shows.
void showInScrollAreas(QWidget *control) {
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up);
        // Item views scroll to their current item themselves.
        if (!area || qobject_cast<QAbstractItemView *>(area) || !area->viewport()->isAncestorOf(control))
            continue;
        if (auto *scroll = qobject_cast<QScrollArea *>(area); scroll && scroll->widget()) {
            scroll->ensureWidgetVisible(control, 0, 0);
            continue;
        }
        // A list that places its rows itself (only those near the view exist) follows its bars pixel by pixel.
        const QRect rect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        const auto follow = [](QScrollBar *bar, int from, int to, int extent) {
            if (from < 0 || to - from > extent)
                bar->setValue(bar->value() + from);
            else if (to > extent)
                bar->setValue(bar->value() + to - extent);
        };
        follow(area->verticalScrollBar(), rect.top(), rect.top() + rect.height(), area->viewport()->height());
        follow(area->horizontalScrollBar(), rect.left(), rect.left() + rect.width(), area->viewport()->width());
    }
}

// Whether a held key goes on typing into the widget: Space in a field, Enter in a text of many lines; Space in a
// text only to read pages on through it.
bool typesHeldKey(const QObject *widget, int key) {
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return key == Qt::Key_Space && !line->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return key == Qt::Key_Space || !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return key == Qt::Key_Space || !edit->isReadOnly();
    // The code editor, which the kit does not link.
    return widget->inherits("QsciScintillaBase");
}

// Enter and Return press the focused button as Space does; Qt leaves them to a dialog's default. A check box
// or radio button leaves them there: Space changes its state.
// A held Enter or Space acts once: the keyboard's repeats of it reach nothing but a text that types them, so a held
// key never stacks the same action (a second question, a second order, the question's own button).
// A control that takes the focus from the keyboard is scrolled into view, wherever its scroll area got it from.
class ButtonEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                showInScrollAreas(static_cast<QWidget *>(watched));
            return false;
        }
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool pressKey =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (pressKey && !key->isAutoRepeat()) {
            // The key goes down where the focus is; what it passes on to after moving the focus is not that place.
            if (watched == QApplication::focusWidget())
                m_heldOn = static_cast<QWidget *>(watched);
        } else if (pressKey) {
            // Only the text the key went down in types on; where the press moved the focus (a dialog it opened),
            // the repeats reach nothing.
            QWidget *focus = QApplication::focusWidget();
            if (watched != focus || focus != m_heldOn || !typesHeldKey(watched, key->key())) {
                key->accept();
                return true;
            }
        }
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            return false;
        key->accept();
        if (button->isEnabled())
            button->click();
        return true;
    }

private:
    QPointer<QWidget> m_heldOn;
};

QPointer<ButtonEnter> g_buttonEnter;

bool usable(const QWidget *widget) { return widget && widget->isVisible() && widget->isEnabled(); }

// A click keeps the focus where it was unless the control already took it on a click.
void joinTabChain(QWidget *control) {
    if (!(control->focusPolicy() & Qt::TabFocus))
        control->setFocusPolicy(Qt::TabFocus);
}

} // namespace

void pressOnKeys(QWidget *control, std::function<void()> press) {
    joinTabChain(control);
    // Called again, it only changes what the keys do.
    for (QObject *child : control->children())
        if (auto *existing = dynamic_cast<KeyPress *>(child)) {
            existing->setPress(std::move(press));
            return;
        }
    new KeyPress(control, std::move(press), false);
}

void pressOnKeys(QAbstractButton *button) {
    joinTabChain(button);
    new KeyPress(
        button, [button] { button->click(); }, true);
}

namespace {

bool hasLink(const QTextDocument &text) {
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return true;
    return false;
}

// Qt gives the label the focus with no link chosen, so Enter would do nothing until a second Tab.
class LinkEntry : public QObject {
public:
    explicit LinkEntry(QLabel *label) : QObject(label), m_label(label) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_label)
            return false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                focusLink(reason == Qt::TabFocusReason);
        } else if (event->type() == QEvent::KeyPress) {
            // The focus can reach the label without a Tab of its own (given while the window was inactive, or
            // kept across a click beside the link): Enter then takes the first link rather than nothing.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_label->selectedText().isEmpty())
                focusLink(true);
        }
        return false;
    }

private:
    void focusLink(bool forward) {
        // From the start (or the end) of the text, the label's own Tab moves onto the first (or last) link.
        QTextDocument text;
        text.setHtml(m_label->text());
        if (!hasLink(text))
            return; // the label's Tab would leave it
        m_label->setSelection(forward ? 0 : qMax(0, text.characterCount() - 1), 0);
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(m_label, &tab);
    }

    QLabel *m_label;
};

} // namespace

void linksOnKeys(QLabel *label) {
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    new LinkEntry(label);
}

void installButtonEnter() {
    if (g_buttonEnter || !qApp)
        return;
    g_buttonEnter = new ButtonEnter(qApp);
    qApp->installEventFilter(g_buttonEnter);
}

ArrowKeyGroup::ArrowKeyGroup(QWidget *container, Qt::Orientation orientation, std::function<QList<QWidget *>()> members)
    : QObject(container), m_container(container), m_orientation(orientation), m_members(std::move(members)) {
    container->installEventFilter(this);
}

ArrowKeyGroup *ArrowKeyGroup::grid(QWidget *container, std::function<QList<QWidget *>()> members) {
    auto *group = new ArrowKeyGroup(container, Qt::Horizontal, std::move(members));
    group->m_grid = true;
    return group;
}

void ArrowKeyGroup::watch(QWidget *member) { member->installEventFilter(this); }

namespace {
// The focus policy a member of a single-stop group was built with.
const char *const kMemberPolicy = "arrowKeyGroupMemberPolicy";
} // namespace

void ArrowKeyGroup::setSingleStop() {
    m_singleStop = true;
    passStop(nullptr);
}

void ArrowKeyGroup::passStopLater() {
    if (m_passPending)
        return;
    m_passPending = true;
    QTimer::singleShot(0, this, [this] {
        m_passPending = false;
        passStop(nullptr);
    });
}

void ArrowKeyGroup::passStop(QWidget *current) {
    const QList<QWidget *> members = m_members();
    if (current)
        m_stop = current;
    if (!m_stop || !members.contains(m_stop.get()))
        m_stop = members.isEmpty() ? nullptr : members.first();
    for (QWidget *member : members) {
        if (!member->property(kMemberPolicy).isValid()) {
            member->setProperty(kMemberPolicy, int(member->focusPolicy()));
            // Its focus coming from a click makes it the stop.
            member->installEventFilter(this);
        }
        const auto own = static_cast<Qt::FocusPolicy>(member->property(kMemberPolicy).toInt());
        member->setFocusPolicy(member == m_stop ? own : Qt::FocusPolicy(own & ~Qt::TabFocus));
    }
}

namespace {

// The member in the nearest row above (step < 0) or below, closest across to `from`; -1 when there is none.
qsizetype gridNeighbour(const QList<QWidget *> &members, qsizetype from, int step) {
    const QWidget *origin = members[from];
    const QRect at(origin->mapTo(origin->window(), QPoint(0, 0)), origin->size());
    qsizetype best = -1;
    int bestRow = 0;
    int bestAcross = 0;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QRect r(members[i]->mapTo(members[i]->window(), QPoint(0, 0)), members[i]->size());
        // Another row: its middle more than half a tile past the origin's in the direction of the key. Tiles
        // that keep room around them for a hover effect overlap the next row's edges.
        const int rowDistance = (r.center().y() - at.center().y()) * step;
        if (2 * rowDistance <= qMax(at.height(), r.height()))
            continue;
        const int across = std::abs(r.center().x() - at.center().x());
        if (best < 0 || rowDistance < bestRow || (rowDistance == bestRow && across < bestAcross)) {
            best = i;
            bestRow = rowDistance;
            bestAcross = across;
        }
    }
    return best;
}

} // namespace

bool ArrowKeyGroup::eventFilter(QObject *watched, QEvent *event) {
    if (m_singleStop) {
        if (event->type() == QEvent::FocusIn && watched != m_container && watched->isWidgetType() &&
            static_cast<QWidget *>(watched) != m_stop)
            passStop(static_cast<QWidget *>(watched));
        // Rows added or taken away: the stop stays with the member kept, or goes to the first.
        else if (watched == m_container &&
                 (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
            passStopLater();
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool vertical = m_orientation == Qt::Vertical;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Up:
        step = vertical || m_grid ? -1 : 0;
        break;
    case Qt::Key_Down:
        step = vertical || m_grid ? 1 : 0;
        break;
    case Qt::Key_Left:
        step = vertical ? 0 : -1;
        break;
    case Qt::Key_Right:
        step = vertical ? 0 : 1;
        break;
    case Qt::Key_Home:
        step = -2;
        break;
    case Qt::Key_End:
        step = 2;
        break;
    default:
        return false;
    }
    if (step == 0)
        return false;
    QList<QWidget *> members;
    for (QWidget *member : m_members())
        // The members of a single stop that Tab passes by are still the arrows'.
        if (usable(member) &&
            (m_roving || member->focusPolicy() != Qt::NoFocus || member->property(kMemberPolicy).isValid()))
            members.append(member);
    if (members.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < members.size(); ++i)
        if (members[i] == focus || members[i]->isAncestorOf(focus))
            at = i;
    // Keys that reach the container from elsewhere inside it (a field) are not the group's.
    if (at < 0 && focus != m_container)
        return false;
    qsizetype target = 0;
    if (step == -2)
        target = 0;
    else if (step == 2)
        target = members.size() - 1;
    else if (at < 0)
        target = step > 0 ? 0 : members.size() - 1;
    else if (m_grid && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const qsizetype neighbour = gridNeighbour(members, at, step);
        target = neighbour < 0 ? at : neighbour;
    } else
        target = std::clamp<qsizetype>(at + step, 0, members.size() - 1);
    key->accept();
    const Qt::FocusReason reason = step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget *next = members[target];
    if (next != focus)
        next->setFocus(reason);
    // A long list shows the entry the keys moved to, also when the focus stayed on it.
    showInScrollAreas(next);
    return true;
}

} // namespace kivo

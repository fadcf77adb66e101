#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>

namespace kivo::test {

// The first shown widget of that type (and name) inside `root`: the one the member sees among built ones.
template <typename T> T *shownChild(QWidget *root, const QString &name = {}) {
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The member's keyboard on a window: keys go to whatever has the focus, as the window system delivers them, and
// every stop Tab makes is checked to be where the member can see it.
class KeyWalk {
public:
    explicit KeyWalk(QWidget *window) : m_window(window) {}

    static QWidget *focus() { return QApplication::focusWidget(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QWidget *target = focus();
        QTest::keyClick(target ? target : m_window, key, modifiers);
    }
    // Latin letters as key presses; other text as an input method commits it.
    void type(const QString &text) const {
        for (const QChar c : text) {
            QWidget *target = focus();
            if (c.unicode() < 0x80) {
                QTest::keyClicks(target ? target : m_window, QString(c));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(target ? target : m_window, &commit);
            }
        }
    }

    // Empty when the focused control is on screen: shown, inside the window and not covered by its edges.
    QString focusShownProblem() const {
        QWidget *w = focus();
        if (!w)
            return QStringLiteral("nothing has the focus");
        if (w->window() != m_window)
            return describe(w) + QStringLiteral(" lies in another window");
        if (!w->isVisible())
            return describe(w) + QStringLiteral(" has the focus but is hidden");
        const QRect inWindow(w->mapTo(m_window, QPoint(0, 0)), w->size());
        if (!m_window->rect().intersects(inWindow) || !uncovered(w))
            return describe(w) + QStringLiteral(" has the focus but lies outside the window");
        return {};
    }

    // Some of the control is painted on screen: it or one of its children is neither clipped away by the edges
    // around it nor covered by what lies over it. A scroll area counts through its viewport, which covers it.
    static bool uncovered(const QWidget *w) {
        if (!w->visibleRegion().isEmpty())
            return true;
        for (const QObject *child : w->children())
            if (child->isWidgetType()) {
                const auto *widget = static_cast<const QWidget *>(child);
                if (!widget->isWindow() && widget->isVisible() && uncovered(widget))
                    return true;
            }
        return false;
    }

    // Presses Tab (Shift+Tab backwards) until `wanted` holds for the focused control, checking each stop. Empty
    // on success, else what went wrong with the last stops seen.
    QString tabUntil(const std::function<bool(QWidget *)> &wanted, bool backwards = false, int bound = 800) const {
        QStringList seen;
        for (int i = 0; i < bound; ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            if (const QString problem = focusShownProblem(); !problem.isEmpty())
                return problem;
            if (wanted(focus()))
                return {};
            seen << describe(focus());
        }
        return QStringLiteral("not reached in %1 presses of Tab; last stops: %2")
            .arg(bound)
            .arg(seen.mid(qMax<qsizetype>(0, seen.size() - 12)).join(QStringLiteral(", ")));
    }
    QString tabTo(const QWidget *target, bool backwards = false) const {
        if (!target)
            return QStringLiteral("no such control");
        return tabUntil([target](QWidget *w) { return w == target; }, backwards);
    }
    QString tabToName(const QString &objectName, bool backwards = false) const {
        return tabUntil([objectName](QWidget *w) { return w->objectName() == objectName; }, backwards);
    }

    static QString describe(const QWidget *w) {
        if (!w)
            return QStringLiteral("(none)");
        QString text = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            text += QLatin1Char('#') + w->objectName();
        if (!w->accessibleName().isEmpty())
            text += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
        return text;
    }

private:
    QWidget *m_window;
};

} // namespace kivo::test

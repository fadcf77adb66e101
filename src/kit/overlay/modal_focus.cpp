#include "overlay/modal_focus.h"

#include <QApplication>

namespace kivo::modal_focus {

QList<QWidget *> tabChain(QWidget *root) {
    QList<QWidget *> chain;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root))
            chain.append(w);
    }
    return chain;
}

QWidget *focusBefore(QWidget *window, QWidget *overlay) {
    QWidget *previous = QApplication::focusWidget();
    if (!previous || previous->window() != window)
        previous = window->focusWidget();
    if (previous && (previous == overlay || overlay->isAncestorOf(previous)))
        return nullptr;
    return previous;
}

QWidget *initialFocus(QWidget *card, QWidget *preferred, bool firstControl) {
    const QList<QWidget *> chain = tabChain(card);
    for (QWidget *w : chain)
        if (w->testAttribute(Qt::WA_InputMethodEnabled))
            return w;
    if (preferred && preferred->focusPolicy() != Qt::NoFocus && preferred->isVisibleTo(card))
        return preferred;
    return firstControl && !chain.isEmpty() ? chain.first() : nullptr;
}

void cycle(QWidget *root, bool next) {
    const QList<QWidget *> chain = tabChain(root);
    if (chain.isEmpty())
        return;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool restore(QWidget *previous) {
    if (!previous || !previous->isVisible() || !previous->isEnabled())
        return false;
    previous->setFocus(Qt::OtherFocusReason);
    return true;
}

void refocus(QWidget *top, int direction) {
    const QList<QWidget *> chain = tabChain(top);
    QWidget *target = top;
    if (direction != 0 && !chain.isEmpty())
        target = direction > 0 ? chain.first() : chain.last();
    else if (QWidget *inside = top->focusWidget(); inside && top->isAncestorOf(inside) && inside->isVisible())
        target = inside;
    else if (!chain.isEmpty())
        target = chain.first();
    target->setFocus(direction > 0   ? Qt::TabFocusReason
                     : direction < 0 ? Qt::BacktabFocusReason
                                     : Qt::OtherFocusReason);
}

} // namespace kivo::modal_focus

#include "cloud_server/widgets/tab_chain.h"

#include <QWidget>

namespace kivo {

void placeInTabChain(QWidget *place, const QList<QWidget *> &controls) {
    QList<QWidget *> stops;
    for (QWidget *c : controls)
        if (c && c->focusPolicy() & Qt::TabFocus)
            stops.append(c);
    if (!place || stops.isEmpty())
        return;
    // The last stop before the place other than the controls (placed there before); the way round to the place
    // means there is none.
    QWidget *before = place->previousInFocusChain();
    while (before && before != place && (stops.contains(before) || !(before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    if (before && before != place && before->window() == place->window())
        QWidget::setTabOrder(before, stops.first());
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace kivo

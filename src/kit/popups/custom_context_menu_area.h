#pragma once

#include "popups/custom_context_menu.h"

#include <QWidget>

namespace kivo {

// Wraps a view so that a right-button press on it opens a context menu at the pointer, and the menu key opens it
// at the focused control inside it.
class CustomContextMenuArea : public QWidget {
    Q_OBJECT
public:
    CustomContextMenuArea(QWidget *child, ContextMenuBuilder builder, int width = 180, int verticalPadding = 6,
                          QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void watch(QWidget *widget);
    void openAt(const QPointF &globalPosition);

    QWidget *m_child;
    ContextMenuBuilder m_builder;
    int m_width;
    int m_verticalPadding;
};

} // namespace kivo

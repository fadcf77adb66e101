#pragma once

#include <QWidget>

namespace kivo {

// The pass-through the root application puts around its content: it shows its child unchanged.
class ContextMenuWrapper : public QWidget {
    Q_OBJECT
public:
    explicit ContextMenuWrapper(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
};

} // namespace kivo

#include "popups/context_menu_wrapper.h"

#include <QVBoxLayout>

namespace kivo {

ContextMenuWrapper::ContextMenuWrapper(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

} // namespace kivo

#pragma once

#include <QWidget>

namespace kivo {

// A turning ring of a given height, shown while a list loads.
class LoadingStandIn : public QWidget {
    Q_OBJECT
public:
    explicit LoadingStandIn(int height, QWidget *parent = nullptr);
};

} // namespace kivo

#pragma once

#include <QWidget>

namespace kivo {

// The hot games page while its games load: the carousel row, the recent strip and the games grid.
class HotGamePageSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit HotGamePageSkeleton(QWidget *parent = nullptr);
};

} // namespace kivo

#pragma once

#include <QWidget>

namespace kivo {

// Stands in for the recommended servers while they load: three placeholder cards of the real cards'
// size, wrapped like them.
class HotChannelCardSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit HotChannelCardSkeleton(QWidget *parent = nullptr);
};

} // namespace kivo

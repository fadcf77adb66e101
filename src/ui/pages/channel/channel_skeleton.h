#pragma once

#include <QWidget>

namespace kivo {

// The still placeholder of a server's column: a banner block, a header bar and four groups of a title
// bar and three channel rows.
class ChannelSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ChannelSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

#pragma once

#include <QWidget>

namespace kivo {

// Stands in for the template step while the templates load: grey blocks where its buttons, the
// structure box with three channel rows and the three role tags will be.
class ChannelTemplateSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ChannelTemplateSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {700, 360}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

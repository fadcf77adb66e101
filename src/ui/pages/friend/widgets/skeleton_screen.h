#pragma once

#include <QWidget>

namespace kivo {

// The conversation list's loading placeholder: ten still rows of a circle beside two lines of bars.
class SkeletonScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 10;
    static constexpr int kRowHeight = 60;

    explicit SkeletonScreen(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {260, kRowCount * kRowHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

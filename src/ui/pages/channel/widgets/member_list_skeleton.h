#pragma once

#include <QWidget>

namespace kivo {

// The still placeholder of the member column: a header bar, five member rows, a second header bar and
// three more rows.
class MemberListSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit MemberListSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

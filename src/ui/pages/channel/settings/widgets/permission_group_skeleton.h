#pragma once

#include <QWidget>

namespace kivo {

// The still placeholder of a group's or channel's permission overrides: an entry column, tabs,
// permission rows and the save bar.
class PermissionGroupSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit PermissionGroupSkeleton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

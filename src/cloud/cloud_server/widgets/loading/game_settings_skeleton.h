#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// What the game-settings page shows while its form loads: the title strip, a tab row, a form card of five
// setting items and the save button, shimmering faintly.
class GameSettingsSkeleton : public SkeletonView {
    Q_OBJECT
public:
    enum class Field { switchField, textField, dropDown };

    static constexpr int kTabs = 4;
    static constexpr int kItems = 5;

    explicit GameSettingsSkeleton(QWidget *parent = nullptr);

    // The shape of each item's field, in order: it follows the item's place modulo 3.
    static QList<Field> fields();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintField(QPainter &painter, Field field, const QRectF &area) const;
};

} // namespace kivo

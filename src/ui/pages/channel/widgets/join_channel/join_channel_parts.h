#pragma once

#include <QString>
#include <Qt>
#include <functional>

class QHBoxLayout;
class QWidget;

namespace kivo {

// The pieces every step of the create-or-join dialog shares.
namespace join_channel {

// The step's title at the left and the close cross (×) at the right.
QHBoxLayout *titleRow(const QString &title, std::function<void()> onClose, QWidget *parent);
// The thin line above a step's buttons, or between two columns.
QWidget *divider(QWidget *parent, Qt::Orientation orientation = Qt::Horizontal);

} // namespace join_channel

} // namespace kivo

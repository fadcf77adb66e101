#pragma once

#include <QWidget>

namespace kivo {

// The menu column of a settings overlay, with a divider-coloured line on its right.
class SettingsMenuColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

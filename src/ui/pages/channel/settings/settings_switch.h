#pragma once

#include <QAbstractButton>

namespace kivo {

// An on/off switch in the primary colour.
class SettingsSwitch : public QAbstractButton {
public:
    explicit SettingsSwitch(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

#pragma once

#include <QAbstractButton>

namespace kivo {

// The kit's on/off switch: a pill track in the primary colour while on, the disabled colour while off, with a
// round knob inside. A click toggles it (clicked(bool) carries the new state).
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QSize size, QWidget *parent = nullptr);

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kivo

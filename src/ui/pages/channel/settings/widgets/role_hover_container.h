#pragma once

#include "controls/tap_area.h"

#include <QColor>
#include <QMargins>

class QVariantAnimation;

namespace kivo {

// A rounded row that takes taps on its whole area; under the pointer, unless disabled, its
// background fades in to the divider colour at half strength.
class RoleHoverContainer : public TapArea {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;

    // `child` (may be null) fills the row inside `inset`.
    RoleHoverContainer(QWidget *child, int height, QMargins inset, std::function<void()> onTap,
                       QWidget *parent = nullptr);

    void setDisabled(bool disabled);
    bool isDisabled() const { return m_disabled; }
    // The background drawn now (transparent when none).
    QColor currentBackground() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeTo(qreal end);

    QVariantAnimation *m_fade;
    bool m_disabled = false;
};

} // namespace kivo

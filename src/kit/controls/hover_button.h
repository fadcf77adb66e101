#pragma once

#include "controls/tap_area.h"

#include <functional>

class QVariantAnimation;

namespace kivo {

// A 28-pixel box around a row of content that fills with the primary colour while the pointer is over it
// and runs its action on a click.
class HoverButton : public TapArea {
    Q_OBJECT
public:
    HoverButton(std::function<void()> onTap, QWidget *content, QWidget *parent = nullptr);

    static constexpr int kHeight = 28;
    static constexpr int kTransitionMs = 150;

    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateTo(qreal target);

    QWidget *m_content;
    QVariantAnimation *m_animation;
    qreal m_progress = 0; // 0 at rest, 1 hovered
};

} // namespace kivo

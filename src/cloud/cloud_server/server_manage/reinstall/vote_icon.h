#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace kivo {

// A thumb of the installed mod pack's card: filled in its colour while the vote is given, outlined otherwise (its
// colour, faded, under the pointer); grows while the pointer is over it. A press is reported.
class VoteIcon : public QWidget {
    Q_OBJECT
public:
    using Colour = QColor (*)();
    static constexpr int kSize = 28;
    static constexpr qreal kHoverScale = 1.2;
    static constexpr int kAnimationMs = 200;

    // `filled` and `outlined`: icon names of the icon font.
    VoteIcon(const QString &filled, const QString &outlined, Colour colour, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    qreal scale() const { return m_scale; }
    QString iconName() const { return m_active ? m_filled : m_outlined; }
    QColor shownColour() const;

signals:
    void pressed();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(qreal scale);

    QString m_filled;
    QString m_outlined;
    Colour m_colour;
    bool m_active = false;
    bool m_hovered = false;
    qreal m_scale = 1.0;
    QVariantAnimation *m_animation;
};

} // namespace kivo

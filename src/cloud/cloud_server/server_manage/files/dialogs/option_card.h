#pragma once

#include "controls/tap_area.h"

#include <QString>
#include <functional>

class QVariantAnimation;

namespace kivo::cloud {

// One choice of the upload-type dialog: a round icon, a title over a subtitle and a forward arrow. The whole
// card is clickable; its hover look fades in and out.
class OptionCard : public TapArea {
    Q_OBJECT
public:
    OptionCard(const QString &icon, const QString &title, const QString &subtitle, std::function<void()> onTap,
               QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // 0 at rest, 1 fully hovered.
    qreal hoverProgress() const { return m_progress; }

    QSize sizeHint() const override;

    static constexpr int kAnimationMs = 150;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateTo(qreal target);

    QString m_icon;
    QString m_title;
    QString m_subtitle;
    qreal m_progress = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace kivo::cloud

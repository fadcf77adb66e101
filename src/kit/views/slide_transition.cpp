#include "views/slide_transition.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace kivo {

void slideTransition(QWidget *area, const QPixmap &before, int direction, int durationMs) {
    if (!area || before.isNull() || !area->isVisible())
        return;
    auto *holder = new QWidget(area);
    holder->setObjectName(QStringLiteral("slideTransition"));
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder->setGeometry(area->rect());
    auto *outgoing = new QLabel(holder);
    outgoing->setPixmap(before);
    outgoing->resize(area->size());
    holder->show();
    holder->raise();
    // The new content's rows show only once the event loop has run: the old picture covers the area
    // until then, and the slide starts from there.
    QTimer::singleShot(0, holder, [area = QPointer<QWidget>(area), holder, outgoing, direction, durationMs] {
        if (!area)
            return;
        holder->hide();
        const QPixmap after = area->grab();
        auto *incoming = new QLabel(holder);
        incoming->setPixmap(after);
        incoming->resize(area->size());
        const int width = area->width();
        const int sign = direction < 0 ? -1 : 1;
        const auto place = [outgoing, incoming, width, sign](qreal progress) {
            const int shift = qRound(progress * width);
            outgoing->move(-sign * shift, 0);
            incoming->move(sign * (width - shift), 0);
        };
        place(0);
        holder->show();
        auto *animation = new QVariantAnimation(holder);
        animation->setDuration(durationMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        QObject::connect(animation, &QVariantAnimation::valueChanged, holder,
                         [place](const QVariant &value) { place(value.toReal()); });
        QObject::connect(animation, &QVariantAnimation::finished, holder, &QObject::deleteLater);
        animation->start();
    });
}

} // namespace kivo

#include "views/hover_container.h"

#include "theme/theme_helper.h"
#include "theme/tokens/on_accent_colors.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {
// One horizontal box pass of half-width r over premultiplied ARGB rows; edges clamped.
void boxPass(const QImage &src, QImage &dst, int r, bool horizontal) {
    const int w = src.width();
    const int h = src.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) {
            const int c = qBound(0, i, length - 1);
            return horizontal ? reinterpret_cast<const QRgb *>(src.constScanLine(line))[c]
                              : reinterpret_cast<const QRgb *>(src.constScanLine(c))[line];
        };
        int a = 0, rr = 0, g = 0, b = 0;
        for (int i = -r; i <= r; ++i) {
            const QRgb p = at(i);
            a += qAlpha(p), rr += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            const QRgb out = qRgba(rr / window, g / window, b / window, a / window);
            if (horizontal)
                reinterpret_cast<QRgb *>(dst.scanLine(line))[i] = out;
            else
                reinterpret_cast<QRgb *>(dst.scanLine(i))[line] = out;
            const QRgb gone = at(i - r);
            const QRgb next = at(i + r + 1);
            a += qAlpha(next) - qAlpha(gone);
            rr += qRed(next) - qRed(gone);
            g += qGreen(next) - qGreen(gone);
            b += qBlue(next) - qBlue(gone);
        }
    }
}
} // namespace

HoverContainer::HoverContainer(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_controller(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("hoverContainer"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(child);
    m_controller->setDuration(kDurationMs);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

qreal HoverContainer::blurRadius() const { return m_progress * kMaxBlur; }
qreal HoverContainer::overlayOpacity() const { return m_progress * kMaxOpacity; }

QSize HoverContainer::sizeHint() const { return m_child->sizeHint(); }

void HoverContainer::run(bool forward) {
    // From wherever the fade stands, never from its end.
    const int at = m_controller->currentTime();
    m_controller->stop();
    m_controller->setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    const int from = m_progress == 0 && forward ? 0 : at;
    m_controller->start();
    m_controller->setCurrentTime(from);
}

void HoverContainer::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    grabBackdrop();
    run(true);
}

void HoverContainer::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    run(false);
}

void HoverContainer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_backdrop = QImage();
    m_blurredRadius = -1;
}

void HoverContainer::grabBackdrop() {
    QWidget *below = parentWidget();
    if (!below || width() <= 0 || height() <= 0)
        return;
    // What the parent paints behind this rectangle, without its children (this one included).
    const qreal dpr = devicePixelRatioF();
    QImage image(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    below->render(&image, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    m_backdrop = image;
    m_blurredRadius = -1;
}

QImage HoverContainer::blurred(const QImage &image, int radius) {
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0 || src.isNull())
        return src;
    // Three box passes of a third of the radius each come close to a Gaussian.
    const int r = qMax(1, radius / 3);
    QImage tmp(src.size(), src.format());
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(src, tmp, r, true);
        boxPass(tmp, src, r, false);
    }
    src.setDevicePixelRatio(image.devicePixelRatio());
    return src;
}

void HoverContainer::paintEvent(QPaintEvent *) {
    if (m_progress <= 0)
        return;
    QPainter p(this);
    p.setClipRect(rect());
    if (m_backdrop.isNull())
        grabBackdrop();
    const int radius = qRound(blurRadius() * devicePixelRatioF());
    if (!m_backdrop.isNull()) {
        if (radius != m_blurredRadius) {
            m_blurred = blurred(m_backdrop, radius);
            m_blurredRadius = radius;
        }
        p.drawImage(rect(), m_blurred);
    }
    p.fillRect(rect(), ThemeHelper::withOpacity(tokens::onAccent().text, overlayOpacity()));
}

} // namespace kivo

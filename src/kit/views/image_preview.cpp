#include "views/image_preview.h"

#include "controls/close_button.h"
#include "dialogs/overlay_dialog.h"
#include "images/picture_loader.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/spacing.h"
#include "tooltips/custom_tooltip.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace kivo {

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kButtonStep = 0.8;

double clampScale(double scale) { return std::clamp(scale, ImagePreview::minScale, ImagePreview::maxScale); }

// The viewer's dialog: no card and no dimming of its own, the viewer fills the whole window and
// dims it itself.
class PreviewDialog : public OverlayDialog {
public:
    explicit PreviewDialog(QWidget *context) : OverlayDialog(context) {
        setObjectName(QStringLiteral("imagePreviewDialog"));
        setBarrierDimmed(false);
        setPanelDecorated(false);
        auto *frame = new QVBoxLayout(panel());
        frame->setContentsMargins(0, 0, 0, 0);
    }

protected:
    QRect panelGeometry(const QSize &) const override { return rect(); }
};

// The toolbar's box: the background colour at 70 % with fully rounded ends. Clicks on it stay here.
class ToolbarBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.7));
        painter.drawRoundedRect(rect(), 30, 30);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

ImagePreview::ImagePreview(PictureAddress image, ImageLoader *images, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_address(std::move(image)), m_images(images), m_onClose(std::move(onClose)) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setCursor(QCursor(IconFont::pixmap(QStringLiteral("zoom_in"), 24, ThemeHelper::onAccentColor())));
    setFocusPolicy(Qt::StrongFocus);

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        switch (m_action) {
        case Action::scale:
            m_scale = m_scaleFrom + (m_scaleTo - m_scaleFrom) * t;
            m_offset = boundedOffset(m_offset);
            break;
        case Action::rotate:
            m_angle = m_angleFrom + (m_angleTo - m_angleFrom) * t;
            break;
        case Action::reset:
            m_scale = m_scaleFrom + (m_scaleTo - m_scaleFrom) * t;
            m_angle = m_angleFrom + (m_angleTo - m_angleFrom) * t;
            m_offset = m_offsetFrom + (m_offsetTo - m_offsetFrom) * t;
            break;
        }
        update();
    });

    auto *toolbar = new ToolbarBox(this);
    auto *row = new QHBoxLayout(toolbar);
    const Spacing &space = tokens::spacing();
    row->setContentsMargins(space.m, 6, space.m, 6);
    row->setSpacing(space.xs);
    const QColor iconColor = ThemeHelper::textColor();
    const struct {
        const char *icon;
        const char *tooltip;
        void (ImagePreview::*action)();
    } buttons[] = {
        {"rotate_left", "向左旋转", &ImagePreview::rotateLeft},
        {"rotate_right", "向右旋转", &ImagePreview::rotateRight},
        {"zoom_out", "缩小", &ImagePreview::zoomOut},
        {"zoom_in", "放大", &ImagePreview::zoomIn},
        {"refresh", "重置", &ImagePreview::resetImage},
    };
    for (const auto &b : buttons) {
        // The toolbar sits at the bottom edge: its tooltips show above it.
        auto *button = new IconButton(
            QString::fromLatin1(b.icon), IconButton::framed(tokens::sizes().iconLarge, iconColor),
            [this, action = b.action] { (this->*action)(); }, toolbar);
        new CustomTooltip(QString::fromUtf8(b.tooltip), button, false, QPoint(0, 16));
        row->addWidget(button);
    }
    m_toolbar = toolbar;

    m_closeButton = new CloseButton(
        CloseButton::framed(28, ThemeHelper::onAccentColor()),
        [this] {
            if (m_onClose)
                m_onClose();
        },
        this);
    new CustomTooltip(QStringLiteral("关闭"), m_closeButton, true, QPoint(0, 16));
    layoutControls();
    startLoading();
}

ImagePreview *ImagePreview::showImage(QWidget *context, ImageLoader *images, const QString &path, bool allowLocalFile) {
    return show(context, images, PictureAddress::resolve(path, allowLocalFile));
}

ImagePreview *ImagePreview::show(QWidget *context, ImageLoader *images, const PictureAddress &image) {
    if (!overlayHostFor(context))
        return nullptr;
    auto *dialog = new PreviewDialog(context);
    QPointer<OverlayDialog> guard(dialog);
    auto *preview = new ImagePreview(
        image, images,
        [guard] {
            if (guard)
                guard->close();
        },
        dialog->panel());
    dialog->panel()->layout()->addWidget(preview);
    dialog->open();
    preview->setFocus();
    return preview;
}

void ImagePreview::startLoading() {
    m_tasks.start(
        [](ImagePreview *self, TaskScope::Life life, ImageLoader *images, PictureAddress address) -> QCoro::Task<void> {
            auto loading = loadDocumentPicture(images, std::move(address));
            const QImage picture = co_await loading;
            if (life && !picture.isNull())
                self->setPicture(picture);
        }(this, m_tasks.life(), m_images, m_address));
}

void ImagePreview::setPicture(const QImage &picture) {
    m_picture = picture;
    m_pictureSize = picture.size();
    update();
}

bool ImagePreview::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

QToolButton *ImagePreview::button(const QString &tooltip) const {
    for (auto *b : findChildren<QToolButton *>()) {
        if (auto *tip = b->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly);
            tip && tip->message() == tooltip)
            return b;
    }
    return nullptr;
}

QRectF ImagePreview::pictureRect() const {
    if (!m_pictureSize || m_pictureSize->isEmpty())
        return {};
    QSizeF size = *m_pictureSize;
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF(width() - size.width(), height() - size.height()) / 2, size);
}

QPointF ImagePreview::boundedOffset(QPointF wanted) const {
    if (!m_pictureSize)
        return wanted;
    double w = m_pictureSize->width();
    double h = m_pictureSize->height();
    const long quarter = std::lround(m_angle / kHalfPi);
    if (quarter % 2 != 0)
        std::swap(w, h);
    const double scaledWidth = w * m_scale;
    const double scaledHeight = h * m_scale;
    const double limitX = scaledWidth >= 0.3 * width() ? 0.2 * scaledWidth : 0;
    const double limitY = scaledHeight >= 0.3 * height() ? 0.2 * scaledHeight : 0;
    return {limitX == 0 ? 0 : std::clamp(wanted.x(), -limitX, limitX),
            limitY == 0 ? 0 : std::clamp(wanted.y(), -limitY, limitY)};
}

void ImagePreview::animate(Action action, double scaleTo, double angleTo, QPointF offsetTo) {
    m_animation->stop();
    m_action = action;
    m_scaleFrom = m_scale;
    m_scaleTo = scaleTo;
    m_angleFrom = m_angle;
    m_angleTo = angleTo;
    m_offsetFrom = m_offset;
    m_offsetTo = offsetTo;
    m_animation->start();
}

void ImagePreview::zoomIn() {
    animate(Action::scale, clampScale(std::min(m_scale + kButtonStep, maxScale)), m_angle, m_offset);
}

void ImagePreview::zoomOut() {
    animate(Action::scale, clampScale(std::max(m_scale - kButtonStep, minScale)), m_angle, m_offset);
}

void ImagePreview::rotateRight() {
    animate(Action::rotate, m_scale, double(std::lround(m_angle / kHalfPi) + 1) * kHalfPi, m_offset);
}

void ImagePreview::rotateLeft() {
    animate(Action::rotate, m_scale, double(std::lround(m_angle / kHalfPi) - 1) * kHalfPi, m_offset);
}

void ImagePreview::resetImage() { animate(Action::reset, 1.0, 0.0, QPointF()); }

bool ImagePreview::hitsPicture(QPointF position) const {
    const QRectF rect = pictureRect();
    if (rect.isEmpty())
        return false;
    QTransform transform;
    transform.translate(rect.center().x() + m_offset.x(), rect.center().y() + m_offset.y());
    transform.rotateRadians(m_angle);
    transform.scale(m_scale, m_scale);
    const QPointF local = transform.inverted().map(position);
    return QRectF(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height()).contains(local);
}

void ImagePreview::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), tokens::scrim().viewer);
    const QRectF target = pictureRect();
    if (m_picture.isNull() || target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.center() + m_offset);
    painter.rotate(qRadiansToDegrees(m_angle));
    painter.scale(m_scale, m_scale);
    painter.drawImage(QRectF(-target.width() / 2, -target.height() / 2, target.width(), target.height()), m_picture);
}

void ImagePreview::wheelEvent(QWheelEvent *event) {
    // Positive towards the user; a notch (120) counts as 100 pixels.
    const double d =
        !event->pixelDelta().isNull() ? -event->pixelDelta().y() : -event->angleDelta().y() * 100.0 / 120.0;
    const double factor = std::abs(d) * 0.002;
    if (d > 0)
        m_scale = std::max(m_scale * (1 - factor), minScale);
    else
        m_scale = std::min(m_scale * (1 + factor), maxScale);
    m_offset = boundedOffset(m_offset);
    update();
    event->accept();
}

void ImagePreview::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_lastPosition = event->position();
    m_dragging = hitsPicture(event->position());
    m_pressedOnEmpty = !m_dragging;
}

void ImagePreview::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragging)
        return;
    m_offset = boundedOffset(m_offset + (event->position() - m_lastPosition));
    m_lastPosition = event->position();
    update();
}

void ImagePreview::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool closes = m_pressedOnEmpty && !hitsPicture(event->position());
    m_dragging = false;
    m_pressedOnEmpty = false;
    if (closes && m_onClose)
        m_onClose();
}

bool ImagePreview::event(QEvent *event) {
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_scale = clampScale(m_scale * (1 + gesture->value()));
            m_offset = boundedOffset(m_offset);
            update();
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (m_onClose)
            m_onClose();
        return true;
    }
    return QWidget::event(event);
}

void ImagePreview::resizeEvent(QResizeEvent *) { layoutControls(); }

void ImagePreview::layoutControls() {
    m_toolbar->adjustSize();
    const int edge = tokens::spacing().xl;
    m_toolbar->move((width() - m_toolbar->width()) / 2, height() - edge - m_toolbar->height());
    m_closeButton->adjustSize();
    m_closeButton->move(width() - edge - m_closeButton->width(), edge);
}

} // namespace kivo

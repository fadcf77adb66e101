#include "frame/tour/coach_mark_overlay.h"

#include "dialogs/overlay_dialog.h"
#include "overlay/modal_focus.h"
#include "overlay/overlay_host.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/scrim_colors.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>
#include <QtMath>

namespace kivo {

namespace {
constexpr qreal kPulseAmplitude = 6;
constexpr int kSkipMargin = 24;
constexpr int kMinContentWidth = 240;
} // namespace

CoachMarkOverlay::CoachMarkOverlay(QList<CoachMarkTarget> targets, CoachMarkSettings settings)
    : m_targets(std::move(targets)), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("coachMarkOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);

    m_skip = new QPushButton(m_settings.skipLabel, this);
    m_skip->setObjectName(QStringLiteral("coachMarkSkip"));
    m_skip->setFlat(true);
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " font-size: 16px; padding: 8px 12px; }")
                              .arg(cssColor(ThemeHelper::onAccentColor())));
    connect(m_skip, &QPushButton::clicked, this, &CoachMarkOverlay::skip);

    m_focus = new QVariantAnimation(this);
    m_focus->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_focus, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_radius = v.toReal();
        update();
    });

    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(0.0);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_radius = restingRadius() + kPulseAmplitude * v.toReal();
        update();
    });

    m_fade = new QVariantAnimation(this);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_contentOpacity)
            m_contentOpacity->setOpacity(v.toReal());
    });
}

CoachMarkOverlay::~CoachMarkOverlay() = default;

void CoachMarkOverlay::show(QWidget *context) {
    OverlayHost *host = overlayHostFor(context);
    if (!host || m_targets.isEmpty()) {
        deleteLater();
        return;
    }
    host->addOverlay(this);
    host->installEventFilter(this);
    setGeometry(host->rect());
    QWidget::show();
    raise();
    showStep(0);
    // The dimmed window is the tour's while it runs: keys stay off the page, and Escape skips it as "跳过" does.
    OverlayHost::Modal modal;
    modal.onEscape = [self = QPointer<CoachMarkOverlay>(this)] {
        if (self)
            self->skip();
    };
    // The tour belongs to the session: it goes with it, untold, and comes again at the next sign-in.
    modal.onAbandon = [self = QPointer<CoachMarkOverlay>(this)] {
        if (self)
            self->end(true);
    };
    modal.focus = firstControl();
    host->beginModal(this, std::move(modal));
}

const CoachMarkTarget *CoachMarkOverlay::currentTarget() const {
    return m_index >= 0 && m_index < m_targets.size() ? &m_targets[m_index] : nullptr;
}

QRect CoachMarkOverlay::targetRect() const {
    const CoachMarkTarget *target = currentTarget();
    if (!target)
        return {};
    if (target->key) {
        QWidget *view = target->key();
        if (!view || !view->isVisible() || !parentWidget())
            return {};
        return QRect(view->mapTo(window(), QPoint(0, 0)), view->size()).translated(-mapTo(window(), QPoint(0, 0)));
    }
    return target->rect.value_or(QRect());
}

qreal CoachMarkOverlay::restingRadius() const {
    const QRect r = targetRect();
    return std::hypot(r.width(), r.height()) / 2.0 + m_settings.focusPadding;
}

qreal CoachMarkOverlay::farRadius() const { return std::hypot(width(), height()); }

QRectF CoachMarkOverlay::highlightRect() const {
    const QRect r = targetRect();
    if (!r.isValid())
        return {};
    const QPointF c = QRectF(r).center();
    return {c.x() - m_radius, c.y() - m_radius, 2 * m_radius, 2 * m_radius};
}

void CoachMarkOverlay::showStep(int index) {
    // A step whose view is not on screen is passed over.
    m_index = index;
    while (m_index < m_targets.size() && !targetRect().isValid())
        ++m_index;
    if (m_index >= m_targets.size()) {
        m_index = int(m_targets.size()) - 1;
        end(false);
        return;
    }
    m_moving = false;
    delete m_content;
    const CoachMarkTarget &target = m_targets[m_index];
    m_content = target.content ? target.content(*this) : nullptr;
    if (m_content) {
        m_content->setParent(this);
        m_contentOpacity = new QGraphicsOpacityEffect(m_content);
        m_contentOpacity->setOpacity(0);
        m_content->setGraphicsEffect(m_contentOpacity);
        placeContent();
        m_content->show();
        m_fade->stop();
        m_fade->setDuration(m_settings.stepMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->start();
    } else {
        m_contentOpacity = nullptr;
    }
    placeSkip();
    // Each step's card takes the keyboard as it shows, so Enter goes on and the ring marks where; the one before
    // went with its card.
    const QWidget *held = QApplication::focusWidget();
    if (QWidget *first = firstControl(); first && (!held || held == this || isAncestorOf(held)))
        first->setFocus(Qt::OtherFocusReason);
    focus();
}

QWidget *CoachMarkOverlay::firstControl() const {
    return m_content ? modal_focus::initialFocus(m_content, nullptr, true) : nullptr;
}

void CoachMarkOverlay::focus() {
    m_pulse->stop();
    m_focus->stop();
    disconnect(m_focusDone);
    m_focus->setDuration(m_settings.focusMs);
    m_focus->setStartValue(farRadius());
    m_focus->setEndValue(restingRadius());
    m_focusDone = connect(m_focus, &QVariantAnimation::finished, this, &CoachMarkOverlay::startPulse);
    m_focus->start();
}

void CoachMarkOverlay::startPulse() {
    if (!m_settings.pulse || m_finished)
        return;
    m_pulse->setDuration(2 * m_settings.pulseMs);
    m_pulse->start();
}

void CoachMarkOverlay::next() {
    if (m_finished || m_moving)
        return;
    if (m_index + 1 >= m_targets.size()) {
        end(false);
        return;
    }
    m_moving = true;
    m_pulse->stop();
    m_focus->stop();
    disconnect(m_focusDone);
    m_focus->setDuration(m_settings.unfocusMs);
    m_focus->setStartValue(m_radius);
    m_focus->setEndValue(farRadius());
    m_focusDone = connect(m_focus, &QVariantAnimation::finished, this, [this] { showStep(m_index + 1); });
    if (m_contentOpacity) {
        m_fade->stop();
        m_fade->setDuration(m_settings.unfocusMs);
        m_fade->setStartValue(m_contentOpacity->opacity());
        m_fade->setEndValue(0.0);
        m_fade->start();
    }
    m_focus->start();
}

void CoachMarkOverlay::skip() {
    if (m_finished)
        return;
    if (m_settings.onSkip && !m_settings.onSkip())
        return;
    end(true);
}

void CoachMarkOverlay::end(bool skipped) {
    if (m_finished)
        return;
    m_finished = true;
    m_focus->stop();
    m_pulse->stop();
    m_fade->stop();
    hide();
    deleteLater();
    if (!skipped && m_settings.onFinish)
        m_settings.onFinish();
    if (skipped)
        emit this->skipped();
    else
        emit finished();
}

void CoachMarkOverlay::placeContent() {
    if (!m_content)
        return;
    const CoachMarkTarget *target = currentTarget();
    const QRect r = targetRect();
    if (!target || !r.isValid())
        return;
    const QMargins pad = target->contentPadding;
    const int top = qRound(QRectF(r).center().y() + restingRadius()) + pad.top();
    // A narrow window keeps a readable column rather than the full left padding.
    const int left = qMax(0, qMin(pad.left(), width() - pad.right() - kMinContentWidth));
    const int contentWidth = qMax(1, width() - left - pad.right());
    const int h =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth) : m_content->sizeHint().height();
    m_content->setGeometry(left, top, contentWidth, h);
}

void CoachMarkOverlay::placeSkip() {
    m_skip->adjustSize();
    m_skip->move(width() - m_skip->width() - kSkipMargin, height() - m_skip->height() - kSkipMargin);
    m_skip->raise();
}

void CoachMarkOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeContent();
    placeSkip();
    if (m_focus->state() != QAbstractAnimation::Running && m_pulse->state() != QAbstractAnimation::Running)
        m_radius = restingRadius();
}

bool CoachMarkOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CoachMarkOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shade;
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(rect());
    const QRectF hole = highlightRect();
    if (hole.isValid())
        shade.addEllipse(hole);
    p.fillPath(shade, m_settings.shadowColor.isValid() ? m_settings.shadowColor : tokens::scrim().coachMark);
}

void CoachMarkOverlay::mousePressEvent(QMouseEvent *event) {
    // The dimmed area and the target take no action: the buttons lead through the tour.
    event->accept();
}

} // namespace kivo

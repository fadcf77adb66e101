#include "dialogs/overlay_dialog.h"

#include "controls/app_button.h"
#include "overlay/modal_focus.h"
#include "overlay/overlay_host.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/scrim_colors.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <functional>

#include <qcoro/qcorosignal.h>

namespace kivo {

namespace {
constexpr qreal kStartScale = 0.9;

// Fades and scales the card about its centre while it comes and goes; removed once it stands still,
// so the resting card is drawn directly.
class ScaleFadeEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    void setProgress(qreal progress) {
        m_progress = progress;
        update();
    }

protected:
    void draw(QPainter *painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const qreal eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
        const qreal scale = kStartScale + (1.0 - kStartScale) * eased;
        const QRectF rect(offset, pixmap.deviceIndependentSize());
        painter->save();
        painter->setOpacity(painter->opacity() * m_progress);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(rect.center());
        painter->scale(scale, scale);
        painter->translate(-rect.center());
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_progress = 0;
};

// The card: absorbs clicks so they never reach the barrier.
class DialogPanel : public QWidget {
public:
    explicit DialogPanel(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("overlayDialogPanel")); }
    bool decorated = true;
    bool bordered = false;
    bool background = false;
    qreal radius = tokens::radius().dialog;

protected:
    void paintEvent(QPaintEvent *) override {
        if (!decorated)
            return;
        QPainter p(this);
        StylePainter::fillRoundedRect(p, rect(), radius,
                                      background ? ThemeHelper::backgroundColor() : ThemeHelper::cardColor(),
                                      bordered ? ThemeHelper::dividerColor() : QColor());
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};
} // namespace

OverlayHost *overlayHostFor(const QWidget *context) {
    if (context) {
        if (auto *host = qobject_cast<OverlayHost *>(const_cast<QWidget *>(context)))
            return host;
        if (QWidget *window = context->window()) {
            if (auto *host = window->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly))
                return host;
        }
    }
    return OverlayHost::main();
}

OverlayDialog::OverlayDialog(QWidget *context) : QWidget(nullptr), m_host(overlayHostFor(context)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new DialogPanel(this);
    m_panel->installEventFilter(this);
    hide();
    if (m_host) {
        setParent(m_host);
        hide();
        m_host->installEventFilter(this);
    }
}

OverlayDialog::~OverlayDialog() {
    // Whoever waits for the result hears of it even when the window takes the dialog with it.
    if (!m_finished) {
        m_finished = true;
        emit finished(m_result);
    }
}

void OverlayDialog::setBarrierDimmed(bool dimmed) {
    m_dimmed = dimmed;
    update();
}

void OverlayDialog::setPanelDecorated(bool decorated) {
    static_cast<DialogPanel *>(m_panel)->decorated = decorated;
    m_panel->update();
}

void OverlayDialog::setPanelShape(qreal radius, bool bordered) {
    auto *panel = static_cast<DialogPanel *>(m_panel);
    panel->radius = radius;
    panel->bordered = bordered;
    panel->update();
}

void OverlayDialog::setPanelColor(PanelColor color) {
    static_cast<DialogPanel *>(m_panel)->background = color == PanelColor::background;
    m_panel->update();
}

void OverlayDialog::setAnimationDurations(int inMs, int outMs) {
    m_inMs = inMs;
    m_outMs = outMs;
}

QList<OverlayDialog *> OverlayDialog::openDialogs(const OverlayHost *host) {
    QList<OverlayDialog *> result;
    const QWidget *root = host ? host : OverlayHost::main();
    if (!root)
        return result;
    for (auto *dialog : root->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dialog->m_closing && dialog->isVisibleTo(root))
            result.append(dialog);
    }
    return result;
}

void OverlayDialog::open() {
    if (!m_host) {
        qWarning("OverlayDialog: no overlay host to open on");
        finish();
        deleteLater();
        return;
    }
    setGeometry(m_host->rect());
    relayout();
    auto *effect = new ScaleFadeEffect(m_panel);
    m_panel->setGraphicsEffect(effect);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(m_inMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setProgress(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_closing) {
            hide();
            deleteLater();
        } else {
            m_panel->setGraphicsEffect(nullptr);
        }
    });
    m_host->addOverlay(this);
    raise();
    show();
    setProgress(0);
    m_animation->start();
    // Focus goes to the card's first field, else its default button, else its first button, else the dialog.
    QWidget *first = modal_focus::initialFocus(m_panel, m_defaultButton, m_focusesFirstButton);
    // The host holds the keyboard for the dialog while it is open; Escape that nothing in it takes dismisses it.
    OverlayHost::Modal modal;
    modal.focus = first ? first : static_cast<QWidget *>(this);
    modal.onEscape = [this] {
        if (m_dismissible)
            dismiss();
    };
    modal.onAbandon = [this] {
        if (!m_closing)
            abandon();
    };
    m_host->beginModal(this, std::move(modal));
}

void OverlayDialog::setProgress(qreal value) {
    m_progress = value;
    if (auto *effect = dynamic_cast<ScaleFadeEffect *>(m_panel->graphicsEffect()))
        effect->setProgress(value);
    update();
}

void OverlayDialog::close(const QVariant &result) {
    if (m_closing)
        return;
    m_closing = true;
    m_result = result;
    if (m_host)
        m_host->endModal(this);
    finish();
    if (!m_animation) {
        deleteLater();
        return;
    }
    m_animation->stop();
    if (!m_panel->graphicsEffect())
        m_panel->setGraphicsEffect(new ScaleFadeEffect(m_panel));
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(m_outMs);
    m_animation->start();
}

void OverlayDialog::finish() {
    if (m_finished)
        return;
    m_finished = true;
    emit finished(m_result);
}

void OverlayDialog::dismiss() {
    if (m_closing || !mayDismiss())
        return;
    emit dismissed();
    close();
}

QCoro::Task<QVariant> OverlayDialog::result() {
    if (m_finished) {
        QVariant copy = m_result; // co_return moves from an lvalue
        co_return copy;
    }
    co_return co_await qCoro(this, &OverlayDialog::finished);
}

QRect OverlayDialog::panelGeometry(const QSize &hint) const {
    const int edge = tokens::spacing().xxl;
    const QSize area = size() - QSize(2 * edge, 2 * edge);
    const QSize size = hint.boundedTo(area).expandedTo(QSize(0, 0));
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void OverlayDialog::relayout() {
    if (m_panel->layout())
        m_panel->layout()->activate();
    // The card's real size: its layout's wish within the card's own minimum and maximum (a fixed size wins).
    QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSize()).boundedTo(m_panel->maximumSize());
    if (m_panel->layout() && m_panel->layout()->hasHeightForWidth())
        hint.setHeight(qBound(m_panel->minimumHeight(), m_panel->layout()->totalHeightForWidth(hint.width()),
                              m_panel->maximumHeight()));
    QRect geometry = panelGeometry(hint);
    // A card that cannot shrink to its place keeps its size, about the same centre, rather than growing
    // from the place's corner past the window's right and bottom edges.
    const QSize real = geometry.size().expandedTo(m_panel->minimumSize()).boundedTo(m_panel->maximumSize());
    if (real != geometry.size()) {
        const QPoint centre = geometry.center();
        geometry.setSize(real);
        geometry.moveCenter(centre);
    }
    placePanel(geometry);
    update();
}

void OverlayDialog::placePanel(const QRect &geometry) { m_panel->setGeometry(geometry); }

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize && !m_finished) {
        setGeometry(m_host->rect());
        relayout();
    }
    if (watched == m_panel && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &OverlayDialog::relayout, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_dimmed)
        p.fillRect(rect(),
                   ThemeHelper::withOpacity(tokens::scrim().dialog, tokens::scrim().dialog.alphaF() * m_progress));
    if (const auto *panel = static_cast<DialogPanel *>(m_panel); panel->decorated) {
        const qreal eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
        const qreal scale = kStartScale + (1.0 - kStartScale) * eased;
        QRectF box = m_panel->geometry();
        const QPointF c = box.center();
        box.setSize(box.size() * scale);
        box.moveCenter(c);
        p.setOpacity(m_progress);
        const ShadowStyles &shadows = tokens::shadow();
        StylePainter::drawShadow(p, box, panel->radius, m_dimmed ? shadows.dialog : shadows.floating);
    }
}

void OverlayDialog::setDefaultButton(AppButton *button) { m_defaultButton = button; }

AppButton *OverlayDialog::defaultButton() const { return m_defaultButton; }

void OverlayDialog::mousePressEvent(QMouseEvent *event) {
    event->accept();
    m_barrierPressed = m_dismissible && !m_closing && !m_panel->geometry().contains(event->position().toPoint());
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    const bool click = m_barrierPressed && !m_panel->geometry().contains(event->position().toPoint());
    m_barrierPressed = false;
    if (click && m_dismissible && !m_closing)
        dismiss();
}

void OverlayDialog::mouseDoubleClickEvent(QMouseEvent *event) {
    // The press before this belongs to a double click whose first click landed on whatever was here before
    // the dialog (typically the button that opened it): it is no click on the barrier.
    event->accept();
    m_barrierPressed = false;
}

void OverlayDialog::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_defaultButton && !m_closing &&
        m_defaultButton->isActive() && m_defaultButton->isVisibleTo(this)) {
        event->accept();
        // The action may close and delete this dialog; it runs on a copy.
        auto action = m_defaultButton->options().onPressed;
        if (action)
            action();
        return;
    }
    // Left to the overlay host, which runs Escape and keeps the rest from the page under the dialog.
    event->ignore();
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    modal_focus::cycle(this, next);
    return true;
}

void OverlayDialog::abandon() { close(); }

void OverlayDialog::closeWith(QObject *subject) {
    if (!subject) {
        close();
        return;
    }
    connect(subject, &QObject::destroyed, this, [this] { close(); });
    if (auto *dialog = qobject_cast<OverlayDialog *>(subject)) {
        if (dialog->isFinished()) {
            close();
            return;
        }
        connect(dialog, &OverlayDialog::finished, this, [this] { close(); });
    }
}

void OverlayDialog::closeEnclosing(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<OverlayDialog *>(w)) {
            dialog->close();
            return;
        }
    }
}

} // namespace kivo

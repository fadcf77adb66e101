#include "popups/popup_overlay.h"

#include "controls/focus_keeper.h"
#include "controls/tap_area.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/modal_focus.h"
#include "overlay/overlay_host.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {
constexpr int kPopupOverlayShadow = 8; // room around the card for its shadow

// The card: rounded, shadowed, its content clipped to the outline; clicks inside stay inside.
class PopupCard : public QWidget {
public:
    PopupCard(QWidget *content, std::optional<int> width, QWidget *parent) : QWidget(parent), m_content(content) {
        setObjectName(QStringLiteral("popupCard"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(kPopupOverlayShadow, kPopupOverlayShadow, kPopupOverlayShadow, kPopupOverlayShadow);
        content->setParent(this);
        layout->addWidget(content);
        content->show();
        if (width)
            content->setFixedWidth(*width);
    }
    QSize boxSize() {
        layout()->activate();
        const QSize hint = sizeHint();
        return hint - QSize(2 * kPopupOverlayShadow, 2 * kPopupOverlayShadow);
    }
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRectF box =
            rect().adjusted(kPopupOverlayShadow, kPopupOverlayShadow, -kPopupOverlayShadow, -kPopupOverlayShadow);
        const qreal radius = tokens::radius().large;
        StylePainter::drawShadow(p, box, radius, tokens::shadow().popup);
        StylePainter::fillRoundedRect(p, box, radius, ThemeHelper::cardColor());
    }
    void resizeEvent(QResizeEvent *) override {
        QPainterPath path;
        const qreal radius = tokens::radius().large;
        path.addRoundedRect(QRectF(QPointF(0, 0), m_content->size()), radius, radius);
        m_content->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

private:
    QWidget *m_content;
};

// The transparent barrier of tapOutsideToClose. While the popup shows it holds the keyboard as a dialog does:
// Tab goes round the popup's items, and Escape closes the popup as a click outside it does.
class PopupBarrier : public QWidget {
public:
    PopupBarrier(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("popupBarrier"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        modal_focus::cycle(this, next);
        return true;
    }
    void mousePressEvent(QMouseEvent *event) override {
        event->accept();
        m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override {
        event->accept();
        if (event->key() == Qt::Key_Escape) {
            const auto onTap = m_onTap; // hiding deletes this barrier later, never during the call
            onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

void PopupOverlayController::showOverlay() {
    if (m_shown || !m_show)
        return;
    m_shown = true;
    auto show = m_show;
    show();
}

void PopupOverlayController::hideOverlay() {
    if (!m_shown || !m_hide)
        return;
    m_shown = false;
    auto hide = m_hide;
    hide();
}

void PopupOverlayController::toggleOverlay() {
    if (m_shown)
        hideOverlay();
    else
        showOverlay();
}

void PopupOverlayController::setCallbacks(std::function<void()> show, std::function<void()> hide) {
    m_show = std::move(show);
    m_hide = std::move(hide);
}

PopupOverlay::PopupOverlay(QWidget *child, QWidget *content, PopupOverlayOptions options, QWidget *parent)
    : QWidget(parent), m_child(child), m_content(content), m_options(std::move(options)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    if (m_content) {
        m_content->setParent(this);
        m_content->hide();
    }
    m_controller = m_options.controller ? m_options.controller : new PopupOverlayController(this);
    // The callbacks outlive this view in the controller; they do nothing once it is gone.
    QPointer self(this);
    m_controller->setCallbacks(
        [self] {
            if (self)
                self->showPopup();
        },
        [self] {
            if (self)
                self->hidePopup();
        });
    child->installEventFilter(this);
    if (!m_options.hoverMode) {
        tapOn(this, [self] {
            if (self)
                self->m_controller->toggleOverlay();
        });
        // An anchor that takes the focus itself (a button) is the stop and the control; this only opens on
        // the clicks it lets through.
        if (child->focusPolicy() != Qt::NoFocus) {
            setFocusPolicy(Qt::NoFocus);
            unsetCursor();
        } else if (child->testAttribute(Qt::WA_SetCursor) && child->cursor().shape() == Qt::PointingHandCursor) {
            // An anchor that takes no focus (a painted row) is the face of this control: the hand is this one's,
            // which takes Tab and the keys, not a second control's.
            child->unsetCursor();
        }
    }
}

PopupOverlay::~PopupOverlay() {
    watchAncestors(false);
    delete m_entry.get();
}

QWidget *PopupOverlay::card() const { return m_card; }

QPoint PopupOverlay::directionOffset(PopupDirection direction) {
    switch (direction) {
    case PopupDirection::top:
        return {0, -10};
    case PopupDirection::right:
        return {10, 0};
    case PopupDirection::bottom:
        return {0, 40};
    case PopupDirection::left:
        return {-10, 0};
    }
    return {};
}

QPoint PopupOverlay::placement(const QRect &anchor, const QSize &card, PopupDirection direction, const QPoint &offset) {
    const QPoint target =
        QPoint(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height()) + directionOffset(direction) + offset;
    QPoint popupPoint;
    switch (direction) {
    case PopupDirection::top:
        popupPoint = {card.width() / 2, 0};
        break;
    case PopupDirection::right:
        popupPoint = {card.width(), card.height() / 2};
        break;
    case PopupDirection::bottom:
        popupPoint = {card.width() / 2, card.height()};
        break;
    case PopupDirection::left:
        popupPoint = {0, card.height() / 2};
        break;
    }
    return target - popupPoint;
}

void PopupOverlay::showPopup() {
    removeEntry();
    OverlayHost *host = overlayHostFor(this);
    if (!host)
        return;
    QWidget *content = nullptr;
    if (m_options.contentBuilder) {
        content = m_options.contentBuilder([self = QPointer(this)] {
            if (self)
                self->hidePopup();
        });
    } else {
        content = m_content;
    }
    if (!content)
        return;
    QWidget *layer = host;
    if (m_options.tapOutsideToClose) {
        auto *barrier = new PopupBarrier(
            [self = QPointer(this)] {
                if (self)
                    self->hidePopup();
            },
            host);
        barrier->setGeometry(host->rect());
        layer = barrier;
        m_entry = barrier;
    }
    m_card = new PopupCard(content, m_options.width, layer);
    if (!m_entry)
        m_entry = m_card;
    if (m_entry != m_card)
        m_card->show();
    host->addOverlay(m_entry);
    watchAncestors(true);
    reposition();
    if (!m_entry)
        return; // its anchor is not on screen
    m_entry->raise();
    if (m_options.tapOutsideToClose) {
        m_previousFocus = opener();
        firstItem(m_card)->setFocus(Qt::OtherFocusReason);
    }
    emit shown();
}

QWidget *PopupOverlay::opener() {
    if (m_child->focusPolicy() & Qt::TabFocus)
        return m_child;
    if (focusPolicy() & Qt::TabFocus)
        return this;
    return QApplication::focusWidget();
}

QWidget *PopupOverlay::firstItem(QWidget *card) {
    const QList<QWidget *> items = modal_focus::tabChain(card);
    for (QWidget *item : items)
        if (auto *button = qobject_cast<QAbstractButton *>(item);
            button && button->isCheckable() && button->isChecked())
            return item;
    for (QWidget *item : items)
        if (item->property(kSelectedItem).toBool())
            return item;
    return items.isEmpty() ? card : items.first();
}

void PopupOverlay::hidePopup() {
    removeEntry();
    if (m_controller && m_controller->isShown())
        m_controller->hideOverlay();
}

void PopupOverlay::removeEntry() {
    watchAncestors(false);
    if (m_entry) {
        auto *card = static_cast<PopupCard *>(m_card.get());
        // The given content survives for the next showing; built content goes with the card.
        if (card && !m_options.contentBuilder && m_content && card->content() == m_content) {
            m_content->hide();
            m_content->setParent(this);
        }
        const bool hadFocus = m_entry->isAncestorOf(QApplication::focusWidget()) || m_entry->hasFocus();
        m_entry->hide();
        m_entry->deleteLater();
        if (hadFocus && m_previousFocus && m_previousFocus->isVisible())
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        else if (hadFocus)
            FocusKeeper::focusNear(m_previousFocus ? m_previousFocus.get() : m_child);
        m_entry = nullptr;
        m_card = nullptr;
    }
}

void PopupOverlay::watchAncestors(bool watch) {
    for (const auto &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    if (!watch)
        return;
    for (QWidget *w = this; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (w->isWindow())
            break;
    }
    if (m_entry && m_entry->parentWidget()) {
        m_entry->parentWidget()->installEventFilter(this);
        m_watched.append(m_entry->parentWidget());
    }
    // The card's layout asks again whenever its content's size hint changes.
    if (m_card) {
        m_card->installEventFilter(this);
        m_watched.append(m_card);
    }
}

void PopupOverlay::reposition() {
    auto *card = static_cast<PopupCard *>(m_card.get());
    if (!card || !m_entry)
        return;
    OverlayHost *host = qobject_cast<OverlayHost *>(m_entry->parentWidget());
    if (!host)
        return;
    if (m_entry != m_card)
        m_entry->setGeometry(host->rect());
    // Hidden while the anchor is not on screen (one opened as its anchor is laid out anew shows with it). One that
    // holds the keyboard closes when its anchor goes away: it would come back later over whatever the member does
    // then.
    if (!m_child->isVisible()) {
        if (m_options.tapOutsideToClose && m_entry->isVisible())
            hidePopup();
        else
            m_entry->hide();
        return;
    }
    const QSize box = card->boxSize();
    // Through the screen: the host may belong to another window than the anchor.
    const QRect anchor(host->mapFromGlobal(m_child->mapToGlobal(QPoint(0, 0))), m_child->size());
    QPoint topLeft = placement(anchor, box, m_options.direction, m_options.offset);
    // Kept inside the window.
    topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, host->width() - box.width())));
    topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, host->height() - box.height())));
    // The barrier covers the host, so host and layer coordinates agree.
    card->setGeometry(QRect(topLeft - QPoint(kPopupOverlayShadow, kPopupOverlayShadow),
                            box + QSize(2 * kPopupOverlayShadow, 2 * kPopupOverlayShadow)));
    if (!m_entry->isVisible())
        m_entry->show();
}

bool PopupOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (m_entry && watched == m_card.get()) {
        // The popup follows its content's size; its own moves and resizes come from reposition().
        if (event->type() == QEvent::LayoutRequest)
            reposition();
    } else if (m_entry) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            if (watched != m_entry)
                reposition();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PopupOverlay::enterEvent(QEnterEvent *event) {
    if (m_options.hoverMode)
        m_controller->showOverlay();
    QWidget::enterEvent(event);
}

void PopupOverlay::leaveEvent(QEvent *event) {
    if (m_options.hoverMode)
        m_controller->hideOverlay();
    QWidget::leaveEvent(event);
}

} // namespace kivo

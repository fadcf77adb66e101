#include "controls/save_bar.h"

#include "controls/app_button.h"
#include "controls/tab_order.h"
#include "controls/text_button.h"
#include "style/app_style.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace kivo {

namespace {
constexpr int kShadow = 12; // room around the card for its shadow
// Paints the bar's shadow under it and takes no input.
class SaveBarShadow : public QWidget {
public:
    SaveBarShadow(SaveBar *bar, QWidget *parent) : QWidget(parent), m_bar(bar) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!m_bar)
            return;
        QPainter p(this);
        // Black at alpha 26, blur 10, spread 1.
        const QRectF bar = m_bar->barRect();
        StylePainter::drawShadow(p, bar.adjusted(-1, -1, 1, 1), tokens::radius().large, tokens::shadow().bar);
    }

private:
    QPointer<SaveBar> m_bar;
};
constexpr int kBottomMargin = 14;

// The page's last stop for Tab outside the bar, in chain order.
QWidget *lastStopOutside(QWidget *page, const QWidget *bar) {
    QWidget *last = nullptr;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && page->isAncestorOf(w) && !bar->isAncestorOf(w) &&
            w->isVisibleTo(page) && w->isEnabled())
            last = w;
    return last;
}
constexpr int kSaveButtonHeight = 30;
} // namespace

SaveBar::SaveBar(QWidget *parent, const QString &message) : QWidget(parent) {
    setObjectName(QStringLiteral("saveBar"));
    auto *row = new QHBoxLayout(this);
    const Spacing &space = tokens::spacing();
    row->setContentsMargins(kShadow + space.l, kShadow + space.l, kShadow + space.l, kShadow + space.l);
    row->setSpacing(0);
    m_message = new QLabel(message, this);
    QFont f = m_message->font();
    f.setBold(true);
    m_message->setFont(f);
    AppStyle::setTextRole(m_message, AppStyle::TextRole::error);
    row->addWidget(m_message);
    row->addStretch(1);
    m_reset = new TextButton(QStringLiteral("重置"), TextButton::Tone::primary, this);
    m_reset->setPadding(QMargins(space.l, space.m, space.l, space.m));
    connect(m_reset, &TextButton::clicked, this, &SaveBar::resetRequested);
    row->addWidget(m_reset);
    row->addSpacing(space.s);
    m_save = new AppButton(
        {.height = kSaveButtonHeight, .onPressed = [this] { emit saveRequested(); }, .text = QStringLiteral("保存")},
        this);
    row->addWidget(m_save);
    if (parent) {
        parent->installEventFilter(this);
        m_shadow = new SaveBarShadow(this, parent);
    }
    connect(qApp, &QApplication::focusChanged, this, &SaveBar::onFocusChanged);
    hide();
}

ShownSaveBars &ShownSaveBars::instance() {
    static ShownSaveBars registry;
    return registry;
}

QList<SaveBar *> ShownSaveBars::bars() const {
    QList<SaveBar *> shown;
    for (const QPointer<SaveBar> &bar : m_bars)
        if (bar && bar->isVisible())
            shown.append(bar);
    return shown;
}

void ShownSaveBars::update(SaveBar *bar, bool shown) {
    m_bars.removeAll(nullptr);
    m_bars.removeAll(QPointer<SaveBar>(bar));
    if (shown)
        m_bars.append(bar);
    if (m_pending)
        return;
    // Queued: the bar's place and visibility have settled by the time anyone asks.
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

SaveBar::~SaveBar() {
    delete m_shadow;
    ShownSaveBars::instance().update(this, false);
}

void SaveBar::announce() { ShownSaveBars::instance().update(this, m_visible); }

void SaveBar::setBarVisible(bool visible) {
    if (!visible)
        giveFocusBack();
    m_visible = visible;
    if (visible) {
        place();
        if (m_shadow)
            m_shadow->raise();
        raise();
    }
    if (m_shadow)
        m_shadow->setVisible(visible);
    setVisible(visible);
    announce();
    if (!visible)
        return;
    // The bar lies below the page's controls, so Tab reaches its buttons after them, whenever they were made.
    if (QWidget *last = parentWidget() ? lastStopOutside(parentWidget(), this) : nullptr)
        followInTabOrder(last, {this});
    // The first edit shows the bar, perhaps over the field being typed in.
    keepAbove(QApplication::focusWidget());
}

void SaveBar::setSaving(bool saving) {
    // A busy "保存" takes no focus; Qt would pass it on to whatever follows in the chain.
    if (saving)
        giveFocusBack();
    m_save->setLoading(saving);
}

void SaveBar::giveFocusBack() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return;
    if (m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void SaveBar::onFocusChanged(QWidget *old, QWidget *now) {
    QWidget *page = parentWidget();
    if (!m_visible || !page || !now)
        return;
    if (isAncestorOf(now)) {
        if (old && old != this && !isAncestorOf(old) && page->isAncestorOf(old))
            m_focusBefore = old;
        return;
    }
    keepAbove(now);
}

void SaveBar::keepAbove(QWidget *control) {
    QWidget *page = parentWidget();
    if (!m_visible || !control || !page || !page->isAncestorOf(control) || isAncestorOf(control))
        return;
    const int barTop = geometry().top() + barRect().top() - tokens::spacing().s;
    const QRect shown(control->mapTo(page, QPoint(0, 0)), control->size());
    if (shown.bottom() < barTop)
        return;
    for (QWidget *up = control->parentWidget(); up && up != page; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->viewport()->isAncestorOf(control))
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        const int viewportTop = area->viewport()->mapTo(page, QPoint(0, 0)).y();
        // A control taller than the room above the bar keeps its top in view.
        const int by = qMin(shown.bottom() - barTop, shown.top() - viewportTop);
        if (by > 0)
            bar->setValue(bar->value() + by);
        return;
    }
}

void SaveBar::setMessage(const QString &message) { m_message->setText(message); }

QSize SaveBar::sizeHint() const { return m_visible ? QWidget::sizeHint() : QSize(0, 0); }

QRect SaveBar::barRect() const { return rect().adjusted(kShadow, kShadow, -kShadow, -kShadow); }

int SaveBar::coveredHeight() const {
    return kBottomMargin + layout()->sizeHint().height() - 2 * kShadow + tokens::spacing().s;
}

void SaveBar::place() {
    QWidget *stack = parentWidget();
    if (!stack)
        return;
    const int height = layout()->sizeHint().height();
    const int side = tokens::spacing().xxl;
    const QRect bar(side, stack->height() - kBottomMargin - (height - 2 * kShadow), stack->width() - 2 * side,
                    height - 2 * kShadow);
    setGeometry(bar.adjusted(-kShadow, -kShadow, kShadow, kShadow));
    // Only the card takes clicks; the room around it for the shadow belongs to what lies beneath.
    setMask(QRegion(barRect()));
    if (m_shadow)
        m_shadow->setGeometry(geometry());
}

bool SaveBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_visible) {
        place();
        announce();
    }
    return QWidget::eventFilter(watched, event);
}

void SaveBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRectF bar = barRect();
    const qreal radius = tokens::radius().large;
    StylePainter::fillRoundedRect(p, bar, radius, ThemeHelper::cardColor(), ThemeHelper::dividerColor());
}

} // namespace kivo

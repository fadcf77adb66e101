#include "pages/chat/widgets/chat_history_list.h"

#include "theme/theme_helper.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace kivo {

struct ChatHistoryList::State {
    QString key;
    quint64 revision = 0;
    int height = 0;
    bool measured = false;
    int top = 0;
    QPointer<QWidget> widget;
};

namespace {
// Rows this far (in viewport heights) beyond the visible area keep or get their widgets.
constexpr double kKeepScreens = 1.5;
constexpr double kMakeScreens = 0.5;
constexpr int kSettlePasses = 3;
// Widgets waiting to be deleted between frames; beyond this they go at once.
constexpr qsizetype kMaxRetired = 64;
// Hidden widgets kept for rows coming into view when widgets are reused: about what a few screens hold.
constexpr qsizetype kReusePool = 32;
} // namespace

ChatHistoryList::ChatHistoryList(QWidget *parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
}

ChatHistoryList::~ChatHistoryList() = default;

void ChatHistoryList::scheduleIdle() {
    if (m_idlePending)
        return;
    m_idlePending = true;
    QTimer::singleShot(0, this, [this] {
        m_idlePending = false;
        doIdleStep();
    });
}

void ChatHistoryList::doIdleStep() {
    if (!isVisible() || !m_create) {
        return;
    }
    const int value = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    const int aheadFrom = value - int(viewHeight * kMakeScreens);
    const int aheadTo = value + viewHeight + int(viewHeight * kMakeScreens);
    // The row without a widget nearest to the visible area.
    State *nearest = nullptr;
    int nearestIndex = -1;
    int nearestDistance = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        State *state = m_rows.rows()[i].get();
        if (state->widget || state->top + state->height < aheadFrom || state->top > aheadTo)
            continue;
        const int distance = state->top > value ? state->top - (value + viewHeight) : value - state->top;
        if (!nearest || distance < nearestDistance) {
            nearest = state;
            nearestIndex = i;
            nearestDistance = distance;
        }
    }
    if (nearest) {
        nearest->widget = makeWidget(nearestIndex);
        nearest->measured = false;
        relayout();
        scheduleIdle();
        return;
    }
    m_retired.removeAll(nullptr);
    if (m_retired.size() > (m_reuse ? kReusePool : 0)) {
        // The oldest first: the last ones went out of sight most recently.
        delete (m_reuse ? m_retired.takeFirst() : m_retired.takeLast()).data();
        if (m_retired.size() > (m_reuse ? kReusePool : 0))
            scheduleIdle();
    }
}

QWidget *ChatHistoryList::makeWidget(int index) {
    if (m_reuse) {
        for (qsizetype i = m_retired.size() - 1; i >= 0; --i) {
            QWidget *widget = m_retired[i];
            if (!widget) {
                m_retired.removeAt(i);
                continue;
            }
            if (m_reuse(widget, index)) {
                m_retired.removeAt(i);
                return widget;
            }
        }
    }
    return m_create(index, viewport());
}

void ChatHistoryList::retire(QWidget *widget) {
    if (m_retired.size() < kMaxRetired) {
        widget->hide();
        m_retired.append(widget);
    } else {
        delete widget;
    }
}

void ChatHistoryList::setFactory(Create create, Update update) {
    m_create = std::move(create);
    m_update = std::move(update);
}

void ChatHistoryList::setContentMargins(QMargins margins) {
    m_margins = margins;
    scheduleRelayout();
}

void ChatHistoryList::setRows(const QList<Row> &rows, bool grewAbove) {
    // A reader above the newest message keeps what they read where it is: the first row in view that stays
    // holds the view, whatever comes or goes above it (an older page, a header).
    QList<std::shared_ptr<State>> inView;
    const int value = verticalScrollBar()->value();
    const bool hold = m_laidOut && value < verticalScrollBar()->maximum();
    if (hold) {
        const int viewBottom = value + viewport()->height();
        for (const auto &state : m_rows.rows()) {
            if (state->top > viewBottom)
                break;
            if (state->top + state->height > value)
                inView.append(state);
        }
    }
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    QSet<const State *> changed;
    const auto changes = m_rows.sync(
        order, [&rows](int i) { return rows[i].key; },
        [&rows](int i) {
            auto state = std::make_shared<State>();
            state->key = rows[i].key;
            state->revision = rows[i].revision;
            state->height = rows[i].estimatedHeight;
            return state;
        },
        [this, &rows, &changed](const std::shared_ptr<State> &state, int i) {
            if (state->revision == rows[i].revision)
                return;
            changed.insert(state.get());
            state->revision = rows[i].revision;
            state->measured = false;
            if (state->widget && m_update && !m_update(state->widget, i)) {
                retire(state->widget);
                state->widget = nullptr;
            }
        });
    for (const auto &state : changes.removed)
        delete state->widget.data();
    m_anchor = {};
    if (hold) {
        m_anchor.held = true;
        m_anchor.fromBottom = verticalScrollBar()->maximum() - value;
        // A row that did not change holds best, one whose top edge is in view before one cut by it (what grows
        // in a row grows at its bottom); a changed one holds by the edge its change left alone.
        std::shared_ptr<State> starting;
        std::shared_ptr<State> cut;
        std::shared_ptr<State> changedRow;
        for (const auto &state : std::as_const(inView)) {
            if (changes.removed.contains(state))
                continue;
            if (changed.contains(state.get())) {
                if (!changedRow)
                    changedRow = state;
            } else if (state->top >= value) {
                starting = state;
                break;
            } else if (!cut) {
                cut = state;
            }
        }
        const std::shared_ptr<State> kept = starting ? starting : cut ? cut : changedRow;
        if (kept) {
            m_anchor.row = kept;
            m_anchor.byBottom = grewAbove && changed.contains(kept.get());
            m_anchor.offset = kept->top + (m_anchor.byBottom ? kept->height : 0) - value;
        }
    }
    // Asked from within a layout (a reader's scroll that loads a page): the rows are laid out right after it.
    if (m_inLayout)
        scheduleRelayout();
    else
        relayout();
}

void ChatHistoryList::setOpaque(bool opaque) {
    m_opaque = opaque;
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    viewport()->update();
}

void ChatHistoryList::paintEvent(QPaintEvent *event) {
    if (m_opaque)
        QPainter(viewport()).fillRect(event->rect(), ThemeHelper::backgroundColor());
}

int ChatHistoryList::rowCount() const { return int(m_rows.size()); }

QWidget *ChatHistoryList::widgetAt(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows.rows()[index]->widget.data() : nullptr;
}

int ChatHistoryList::rowTop(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows.rows()[index]->top : -1;
}

int ChatHistoryList::materializedCount() const {
    int count = 0;
    for (const auto &state : m_rows.rows())
        count += state->widget ? 1 : 0;
    return count;
}

int ChatHistoryList::rowWidth() const { return qMax(0, viewport()->width() - m_margins.left() - m_margins.right()); }

int ChatHistoryList::measure(QWidget *widget) const {
    const int width = rowWidth();
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

void ChatHistoryList::scrollToBottom() {
    if (!m_laidOut) {
        // Asked before the first layout (a conversation just opened): its first layout starts at the bottom.
        m_bottomPending = true;
        return;
    }
    // Rows met on the way down may measure taller than estimated; settle within a few passes.
    for (int pass = 0; pass < 4; ++pass) {
        const int bottom = verticalScrollBar()->maximum();
        // Moving the bar lays the rows out already.
        if (verticalScrollBar()->value() != bottom)
            verticalScrollBar()->setValue(bottom);
        else
            relayout();
        if (verticalScrollBar()->maximum() == bottom)
            break;
    }
}

void ChatHistoryList::scheduleRelayout() {
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QTimer::singleShot(0, this, [this] {
        m_relayoutPending = false;
        relayout();
    });
}

void ChatHistoryList::relayout() {
    if (m_inLayout || !isVisible() || viewport()->width() <= 0)
        return;
    m_inLayout = true;
    QScrollBar *bar = verticalScrollBar();
    const int width = rowWidth();
    if (width != m_lastWidth) {
        for (const auto &state : m_rows.rows())
            state->measured = false;
        m_lastWidth = width;
    }
    const int viewHeight = viewport()->height();
    const bool pinned = m_bottomPending;
    // A history opens at its newest message and stays there while it grows, as long as the reader has
    // not scrolled up; a history that still fits counts as being at its bottom.
    const bool atBottom = pinned || (m_laidOut && bar->value() >= bar->maximum());
    m_bottomPending = false;
    int value = bar->value();
    // A row in view holds the view: rows above it that change height (measured, or come or gone) move the
    // scroll position, so what the reader sees stays put. The row a change of the rows chose holds on while
    // the rows settle over the next layouts (an older page's rows are measured one by one), until the reader
    // moves the view.
    // What the reader sees stays where it is in the window, also when something above the list shows or hides
    // (a failed page's notice): the rows move by what the viewport moved.
    const int windowTop = viewportTop();
    const int shift = m_laidOut && !atBottom ? windowTop - m_placedTop : 0;
    if (m_anchor.row)
        m_anchor.offset -= shift;
    Anchor anchor = m_anchor;
    if (!anchor.held && m_laidOut && !atBottom) {
        // The first row whose top edge is in view, one already measured first: a row cut by the top edge, or
        // one measured only now, changes its height at its bottom and would push what is read below it.
        std::shared_ptr<State> cut;
        std::shared_ptr<State> unmeasured;
        for (const auto &state : m_rows.rows()) {
            if (state->top >= value + viewHeight)
                break;
            if (state->top + state->height <= value)
                continue;
            if (state->top < value) {
                if (!cut)
                    cut = state;
                continue;
            }
            if (state->widget && state->measured) {
                anchor.row = state;
                break;
            }
            if (!unmeasured)
                unmeasured = state;
        }
        if (!anchor.row)
            anchor.row = unmeasured ? unmeasured : cut;
        if (anchor.row) {
            anchor.held = true;
            anchor.offset = anchor.row->top - value - shift;
        }
    }
    const int makeFrom = value - int(viewHeight * kMakeScreens);
    const int makeTo = value + viewHeight + int(viewHeight * kMakeScreens);
    const int keepFrom = value - int(viewHeight * kKeepScreens);
    const int keepTo = value + viewHeight + int(viewHeight * kKeepScreens);
    if (m_reuse) {
        // Widgets out of sight go before rows get theirs, so the rows coming into view can take them.
        for (const auto &state : m_rows.rows()) {
            if (state->widget && (state->top + state->height < keepFrom || state->top > keepTo)) {
                retire(state->widget);
                state->widget = nullptr;
            }
        }
    }
    bool ahead = false; // a row near the view still lacks its widget

    int y = m_margins.top();
    for (const auto &state : m_rows.rows()) {
        state->top = y;
        const bool inView = y + state->height >= value && y <= value + viewHeight;
        const bool near = y + state->height >= makeFrom && y <= makeTo;
        if (near && !state->widget)
            ahead = true;
        if (inView && !state->widget && m_create) {
            const int index = int(&state - m_rows.rows().data());
            state->widget = makeWidget(index);
            state->measured = false;
        }
        if (state->widget && !state->measured) {
            state->height = measure(state->widget);
            state->measured = true;
        }
        y += state->height;
    }
    m_contentHeight = y + m_margins.bottom();

    int held = value;
    if (anchor.row)
        held = anchor.row->top + (anchor.byBottom ? anchor.row->height : 0) - anchor.offset;
    else if (anchor.held)
        held = qMax(0, m_contentHeight - viewHeight) - anchor.fromBottom;
    // Moved by the layout, not by the reader: nobody is told.
    bar->blockSignals(!atBottom && held != value);
    bar->setRange(0, qMax(0, m_contentHeight - viewHeight));
    bar->setPageStep(viewHeight);
    value = atBottom ? bar->maximum() : qBound(0, held, bar->maximum());
    bar->setValue(value);
    bar->blockSignals(false);

    // A short scroll moves what is drawn and paints the strip it uncovers; the rows are then placed exactly.
    if (m_opaque && m_laidOut && value != m_shownValue && qAbs(value - m_shownValue) < viewHeight)
        viewport()->scroll(0, m_shownValue - value);
    m_shownValue = value;
    m_placedTop = windowTop;
    // Kept near where the view now is: held at the bottom or by a row, it may have moved far in this pass, and
    // the rows in view must not lose their widgets to where it was.
    const int keptFrom = value - int(viewHeight * kKeepScreens);
    const int keptTo = value + viewHeight + int(viewHeight * kKeepScreens);
    for (const auto &state : m_rows.rows()) {
        if (!state->widget)
            continue;
        const bool keep = state->top + state->height >= keptFrom && state->top <= keptTo;
        if (!keep) {
            // Far out of sight: the widget goes, its measured height stays.
            retire(state->widget);
            state->widget = nullptr;
            continue;
        }
        state->widget->setGeometry(m_margins.left(), state->top - value, width, state->height);
        if (state->widget->isHidden())
            state->widget->show();
    }
    m_laidOut = true;
    m_inLayout = false;
    if (pinned) // the rows at the bottom exist only after this pass: settle there now
        QTimer::singleShot(0, this, [this] { scrollToBottom(); });
    // The view moved in this pass (kept at the bottom, or held in place above a row that grew): rows
    // that came into view get their widgets now.
    const bool bare = std::any_of(m_rows.rows().cbegin(), m_rows.rows().cend(), [&](const auto &state) {
        return !state->widget && state->top + state->height >= value && state->top <= value + viewHeight;
    });
    if (bare && m_create && m_settlePasses < kSettlePasses) {
        ++m_settlePasses;
        relayout();
        --m_settlePasses;
        return;
    }
    if (ahead || m_retired.size() > (m_reuse ? kReusePool : 0))
        scheduleIdle();
}

bool ChatHistoryList::viewportEvent(QEvent *event) {
    // A row's content changed its size (a picture that loaded): the rows with widgets are measured again,
    // the others keep their heights.
    if (event->type() == QEvent::LayoutRequest) {
        for (const auto &state : m_rows.rows())
            if (state->widget)
                state->measured = false;
        scheduleRelayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ChatHistoryList::scrollContentsBy(int, int) {
    if (!m_inLayout)
        m_anchor = {}; // the reader moved the view
    relayout();
}

void ChatHistoryList::keyPressEvent(QKeyEvent *event) {
    // The scroll area moves by lines and pages; the oldest and newest message are a key away too.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                        : QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ChatHistoryList::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ChatHistoryList::moveEvent(QMoveEvent *event) {
    QAbstractScrollArea::moveEvent(event);
    // After the resize that mostly comes with a move, which lays the rows out with the viewport's new size.
    if (m_laidOut)
        scheduleRelayout();
}

void ChatHistoryList::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    // Placed anew: where the list was before it hid says nothing about what the reader sees now.
    m_placedTop = viewportTop();
    relayout();
}

int ChatHistoryList::viewportTop() const { return viewport()->mapTo(window(), QPoint()).y(); }

} // namespace kivo

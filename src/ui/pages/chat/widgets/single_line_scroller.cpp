#include "pages/chat/widgets/single_line_scroller.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>

namespace kivo {

SingleLineScroller::SingleLineScroller(QTextEdit *view, int maxHeight)
    : QObject(view), m_view(view), m_maxHeight(maxHeight) {
    connect(view, &QTextEdit::cursorPositionChanged, this, &SingleLineScroller::fit);
    // Typing, wrapping at a new width and pictures that finish loading move the lines.
    connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SingleLineScroller::fit);
    QScrollBar *bar = view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SingleLineScroller::settle);
    // A new height brings a new range: the line goes back to the top once it can.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_active)
            scrollTo(m_lineTop);
    });
}

void SingleLineScroller::setActive(bool active) {
    m_active = active;
    if (active)
        fit();
}

QRectF SingleLineScroller::lineRect(const QTextCursor &cursor) {
    const QTextBlock block = cursor.block();
    const QTextDocument *document = cursor.document();
    const QRectF box = document->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(cursor.positionInBlock()) : QTextLine();
    if (!line.isValid())
        return box;
    return {box.left(), box.top() + line.y(), box.width(), line.height()};
}

void SingleLineScroller::fit() {
    if (!m_active || !m_view)
        return;
    const QRectF line = lineRect(m_view->textCursor());
    m_lineTop = qFloor(line.top());
    const int height = qBound(1, qCeil(line.bottom()) - m_lineTop, m_maxHeight);
    if (m_view->height() != height)
        m_view->setFixedHeight(height); // the scroll range follows on the resize
    scrollTo(m_lineTop);
}

void SingleLineScroller::scrollTo(int top) {
    m_scrolling = true;
    m_view->verticalScrollBar()->setValue(top);
    m_scrolling = false;
}

void SingleLineScroller::settle(int value) {
    const QScrollBar *bar = m_view->verticalScrollBar();
    // A range too small for the line (the view not yet at its new height) only clamps.
    if (!m_active || m_scrolling || value == m_lineTop || m_lineTop > bar->maximum() || m_lineTop < bar->minimum())
        return;
    // Another scroll (the wheel, the view's own cursor following): settle on the line it reached.
    const QTextCursor reached = m_view->cursorForPosition(QPoint(0, m_view->viewport()->height() / 2));
    m_lineTop = qFloor(lineRect(reached).top());
    scrollTo(m_lineTop);
}

} // namespace kivo

#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QTextCursor;
class QTextEdit;

namespace kivo {

// Keeps a text view one line tall on the cursor's line: the view takes that line's height and the
// line's top is scrolled to the view's top, so no slice of a neighbouring line shows. Scrolling by
// wheel or keyboard settles on a line's top as well.
class SingleLineScroller : public QObject {
public:
    SingleLineScroller(QTextEdit *view, int maxHeight);

    // Inactive, the view keeps whatever height and scrolling it is given.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // The visual line holding the cursor, in document coordinates.
    static QRectF lineRect(const QTextCursor &cursor);

private:
    void fit();
    void scrollTo(int top);
    void settle(int value);

    QPointer<QTextEdit> m_view;
    int m_maxHeight;
    bool m_active = false;
    bool m_scrolling = false;
    int m_lineTop = 0;
};

} // namespace kivo

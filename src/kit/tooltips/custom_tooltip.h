#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QTimer;
class QWidget;

namespace kivo {

// The themed text tooltip of icon buttons and menu entries. It attaches to `child` (and goes with it)
// and shows on the overlay host while the pointer rests on the child. It never covers the child and never
// takes input, and it goes when something covers the window (an overlay opens, the window is deactivated).
class CustomTooltip : public QObject {
    Q_OBJECT
public:
    CustomTooltip(const QString &message, QWidget *child, bool preferBelow, QPoint offset);
    ~CustomTooltip() override;

    QString message() const { return m_message; }
    void setMessage(const QString &message);
    bool preferBelow() const { return m_preferBelow; }
    int verticalOffset() const { return m_offset.y(); }
    // From the anchor's centre to the bubble's near edge; for an anchor whose neighbours move with the layout.
    void setVerticalOffset(int offset) { m_offset.setY(offset); }
    // Left: the offset's x when not negative, else 0; right: the offset's x without its sign.
    QMargins margins() const;

    // The tooltip's bubble while it shows, else null.
    QWidget *bubble() const;
    void setWaitMs(int ms) { m_waitMs = ms; }
    void setExitMs(int ms) { m_exitMs = ms; }

    // Where a tooltip of `size` (its margins included) goes for an anchor inside an overlay: below or above the
    // anchor's centre by the vertical offset, but never over the anchor itself, centred on it, kept 10 px from
    // the edges.
    static QPoint position(const QSize &overlay, const QSize &size, const QRectF &anchor, int verticalOffset,
                           bool preferBelow);

    static constexpr int kEdgeMargin = 10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTip();
    void hideTip();
    bool pointerOverChild() const;

    QString m_message;
    QPointer<QWidget> m_child;
    bool m_preferBelow;
    QPoint m_offset;
    QPointer<QWidget> m_bubble;
    QPointer<QWidget> m_window; // the child's window while the bubble shows
    QTimer *m_waitTimer = nullptr;
    QTimer *m_exitTimer = nullptr;
    int m_waitMs = 0;
    int m_exitMs = 100;
};

} // namespace kivo

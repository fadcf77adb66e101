#pragma once

#include "services/toasts.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace kivo {

// One toast: a coloured rounded box with a white icon and at most two lines of white text.
// Painted by hand so the slide, the fade and the shadow run together.
class ToastWidget : public QWidget {
    Q_OBJECT
public:
    ToastWidget(ToastType type, const QString &text, QWidget *parent);

    ToastType type() const { return m_type; }
    const QString &text() const { return m_text; }
    // The lines as drawn, the last one elided when the text is longer.
    const QStringList &displayedLines() const { return m_lines; }
    int bottomOffset() const { return m_bottomOffset; }
    // The coloured box, without the room left around it for the shadow: its height is what the toast takes in
    // the stack, and its geometry (in the parent) is what the user sees.
    QSize boxSize() const { return m_boxSize; }
    QRect boxGeometry() const;
    void setBottomOffset(int offset);
    bool isLeaving() const { return m_leaving; }

    void enter(int durationMs);
    void leave(int durationMs);
    // Places the toast against the parent's bottom-right corner at the current progress.
    void reposition();

    static QColor colorFor(ToastType type);

signals:
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutText();

    ToastType m_type;
    QString m_text;
    QStringList m_lines;
    QSize m_boxSize;
    int m_bottomOffset = 16;
    qreal m_progress = 0.0;
    bool m_leaving = false;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace kivo

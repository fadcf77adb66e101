#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace kivo {

class CoachMarkOverlay;

// One step of a guided tour: what to highlight and what to say below it.
struct CoachMarkTarget {
    QString identifier;
    // The view to highlight, looked up when the step shows; or a fixed rectangle in window coordinates.
    std::function<QWidget *()> key;
    std::optional<QRect> rect;
    bool circle = true;
    // Space around the content block, which lies below the highlight across the window's width.
    QMargins contentPadding;
    // Builds the step's content; the overlay owns it.
    std::function<QWidget *(CoachMarkOverlay &overlay)> content;
};

struct CoachMarkSettings {
    QColor shadowColor; // invalid: the theme's coach-mark scrim
    int focusPadding = 10;
    QString skipLabel;
    int focusMs = 600;
    int unfocusMs = 200;
    int pulseMs = 500;
    bool pulse = true;
    int stepMs = 200;
    std::function<void()> onFinish;
    // Whether the skip may end the tour; nothing when it may always.
    std::function<bool()> onSkip;
};

// A full-window dimming layer on the overlay host with a cut-out around one target at a time,
// the step's content below it and a skip label at the bottom right.
class CoachMarkOverlay : public QWidget {
    Q_OBJECT
public:
    CoachMarkOverlay(QList<CoachMarkTarget> targets, CoachMarkSettings settings);
    ~CoachMarkOverlay() override;

    // Shows the tour over the window of `context` from the first step. Without an overlay host the
    // overlay deletes itself.
    void show(QWidget *context);
    // Moves to the next step; after the last one the tour finishes.
    void next();
    void skip();

    int currentIndex() const { return m_index; }
    const CoachMarkTarget *currentTarget() const;
    bool isFinished() const { return m_finished; }
    // The target's rectangle in the overlay's coordinates, invalid when it cannot be found.
    QRect targetRect() const;
    // The circle currently cut out (centre and radius as a square).
    QRectF highlightRect() const;
    QWidget *content() const { return m_content; }
    QPushButton *skipButton() const { return m_skip; }

signals:
    void finished();
    void skipped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showStep(int index);
    void focus();
    // The first control of the step's card (its 下一步), which takes the keyboard.
    QWidget *firstControl() const;
    void startPulse();
    void placeContent();
    void placeSkip();
    void end(bool skipped);
    qreal restingRadius() const;
    qreal farRadius() const;

    QList<CoachMarkTarget> m_targets;
    CoachMarkSettings m_settings;
    int m_index = -1;
    bool m_finished = false;
    bool m_moving = false;
    qreal m_radius = 0;
    QPointer<QWidget> m_content;
    QGraphicsOpacityEffect *m_contentOpacity = nullptr;
    QPushButton *m_skip = nullptr;
    QVariantAnimation *m_focus = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    QVariantAnimation *m_fade = nullptr;
    QMetaObject::Connection m_focusDone;
};

} // namespace kivo

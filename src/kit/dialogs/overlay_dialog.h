#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QVariantAnimation;

namespace kivo {

class AppButton;
class OverlayHost;

// The overlay host of the window that holds `context`, else the main window's host.
OverlayHost *overlayHostFor(const QWidget *context);

// An in-window modal dialog on the overlay host: a barrier over the whole window and a card on it,
// brought in with a fade and a scale. Each dialog is closed by identity through its own close().
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    explicit OverlayDialog(QWidget *context);
    ~OverlayDialog() override;

    // The card; subclasses give it a layout with their content.
    QWidget *panel() const { return m_panel; }

    // A click on the barrier (or Escape) dismisses the dialog: a press and its release both on the barrier.
    // The second press of a double click never does, as its first click began before the dialog was there.
    void setBarrierDismissible(bool dismissible) { m_dismissible = dismissible; }
    // The button Enter presses when the focused widget leaves the key alone (a text field, the card). Without
    // a text field in the card, this button has the focus when the dialog opens.
    void setDefaultButton(AppButton *button);
    // Without a field or a default button the focus goes to the card's first button (the default), or, for a
    // dialog whose buttons should not be pressed by a stray Enter, to the dialog itself.
    void setFocusesFirstButton(bool focuses) { m_focusesFirstButton = focuses; }
    AppButton *defaultButton() const;
    bool isBarrierDismissible() const { return m_dismissible; }
    // The dimming behind the card; transparent when false.
    void setBarrierDimmed(bool dimmed);
    // The card's own painting (background, corners, shadow); off for cards that paint themselves.
    void setPanelDecorated(bool decorated);
    // The card's corner radius (the theme's dialog radius by default) and a hairline border in the divider colour.
    void setPanelShape(qreal radius, bool bordered);
    // The card's fill: the card colour (default) or the page background colour.
    enum class PanelColor { card, background };
    void setPanelColor(PanelColor color);
    void setAnimationDurations(int inMs, int outMs);

    // Shows the dialog on the overlay host of its context. Without a host it finishes at once.
    void open();
    // Closes this dialog with a result; later calls do nothing. finished() is emitted at once and the
    // dialog removes itself after its exit animation.
    void close(const QVariant &result = {});
    // As a click on the barrier: dismissed(), then close() without a result; nothing while mayDismiss() says no.
    void dismiss();
    // Closes the dialog without asking because what it works on is gone (the member's session ended); a dialog
    // holding the member's input that can no longer be sent keeps it somewhere first.
    virtual void abandon();

    // The dialog asks about `subject`: it closes without an answer when the subject goes away or, for a dialog,
    // closes; with `ended`, also when the subject emits that signal. A question never outlives what it asks about.
    void closeWith(QObject *subject);
    template <typename Signal>
    void closeWith(const typename QtPrivate::FunctionPointer<Signal>::Object *subject, Signal ended) {
        closeWith(const_cast<QObject *>(static_cast<const QObject *>(subject)));
        if (subject)
            connect(subject, ended, this, [this] { close(); });
    }

    bool isClosing() const { return m_closing; }
    bool isFinished() const { return m_finished; }
    // The value the dialog was closed with, once it is closed.
    QCoro::Task<QVariant> result();

    // Closes the dialog that holds `widget`, if any.
    static void closeEnclosing(QWidget *widget);
    // Every dialog currently open on a host, oldest first.
    static QList<OverlayDialog *> openDialogs(const OverlayHost *host = nullptr);

signals:
    void dismissed();
    void finished(const QVariant &result);

protected:
    // Asked before a dismissal (the barrier, Escape); a dialog that must ask first says no and dismisses later.
    virtual bool mayDismiss() { return true; }
    // Where the card goes for its size hint inside the barrier's rectangle; centred by default.
    virtual QRect panelGeometry(const QSize &hint) const;
    // Puts the card at its place; at once by default.
    virtual void placePanel(const QRect &geometry);
    void relayout();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProgress(qreal value);
    void finish();

    QPointer<OverlayHost> m_host;
    QPointer<AppButton> m_defaultButton;
    QWidget *m_panel = nullptr;
    QVariantAnimation *m_animation = nullptr;
    QVariant m_result;
    qreal m_progress = 0;
    int m_inMs = 150;
    int m_outMs = 150;
    bool m_dismissible = true;
    bool m_dimmed = true;
    bool m_closing = false;
    bool m_finished = false;
    bool m_barrierPressed = false;
    bool m_focusesFirstButton = true;
};

} // namespace kivo

#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

class OverlayHost;

enum class PopupDirection { top, right, bottom, left };

// Opens and closes a PopupOverlay from outside. The PopupOverlay that attached itself last owns it.
class PopupOverlayController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isShown() const { return m_shown; }
    void showOverlay();
    void hideOverlay();
    void toggleOverlay();
    void setCallbacks(std::function<void()> show, std::function<void()> hide);

private:
    bool m_shown = false;
    std::function<void()> m_show;
    std::function<void()> m_hide;
};

// Builds the popup's content each time it shows; `hide` closes the popup.
using PopupContentBuilder = std::function<QWidget *(std::function<void()> hide)>;

struct PopupOverlayOptions {
    PopupDirection direction = PopupDirection::bottom;
    QPoint offset;                  // added to the direction's own offset
    std::optional<int> width;       // absent: the content's width
    bool tapOutsideToClose = false; // a transparent barrier over the window hides the popup on a click
    bool hoverMode = false;         // shown while the pointer is over the anchor; else a click toggles it
    PopupOverlayController *controller = nullptr;
    PopupContentBuilder contentBuilder; // used instead of the content when given
};

// Wraps an anchor and shows a card beside it on the outermost overlay layer, above pages and dialogs,
// following the anchor while it moves and its content's size while that changes, kept inside the window.
class PopupOverlay : public QWidget {
    Q_OBJECT
public:
    PopupOverlay(QWidget *child, QWidget *content, PopupOverlayOptions options, QWidget *parent = nullptr);
    ~PopupOverlay() override;

    PopupOverlayController *controller() const { return m_controller; }
    // The card while the popup shows, else null.
    QWidget *card() const;
    QWidget *anchor() const { return m_child; }

    // A popup over a barrier opens with the focus on its checked item, else the item marked with this property
    // (true), else its first; Tab stays among its items, and Escape closes it and gives the focus back to the
    // anchor that opened it.
    static constexpr const char *kSelectedItem = "popupSelectedItem";

    // The direction's own offset.
    static QPoint directionOffset(PopupDirection direction);
    // The card's top-left in overlay coordinates for an anchor rectangle there, before it is kept
    // inside the overlay: the direction's point of the card goes on the anchor's bottom centre,
    // moved by the direction's offset and `offset`.
    static QPoint placement(const QRect &anchor, const QSize &card, PopupDirection direction, const QPoint &offset);

signals:
    // Each time the popup has been put on the overlay.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showPopup();
    void hidePopup();
    // What the focus goes back to: the anchor's control.
    QWidget *opener();
    static QWidget *firstItem(QWidget *card);
    void removeEntry();
    void reposition();
    void watchAncestors(bool watch);

    QWidget *m_child = nullptr;
    QPointer<QWidget> m_content;
    PopupOverlayOptions m_options;
    QPointer<PopupOverlayController> m_controller;
    QPointer<QWidget> m_entry; // the barrier or the card on the overlay host
    QPointer<QWidget> m_card;
    QPointer<QWidget> m_previousFocus; // the opener, which a popup with a barrier gives the focus back to
    QList<QPointer<QWidget>> m_watched;
};

} // namespace kivo

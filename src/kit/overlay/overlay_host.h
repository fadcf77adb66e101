#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace kivo {

// The layer over the main window's content that holds toasts, popups, tooltips, context menus,
// coach marks and in-window dialogs. It takes input only where one of its children lies, so the
// page below stays usable.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *window);
    ~OverlayHost() override;

    // The host of the main window, or null before the main window exists.
    static OverlayHost *main();
    static void setMain(OverlayHost *host);

    // Overlays on the top layer (toasts) stay above every other overlay, even ones opened later. Passive
    // overlays (tooltips) lie above all of them and never take input: a press on one reaches what it covers.
    enum class Layer { normal, top, passive };

    // Adds an overlay child and keeps the input region up to date.
    void addOverlay(QWidget *overlay, Layer layer = Layer::normal);
    void updateInputRegion();
    // The layer that holds the passive overlays, a sibling of the host over the same window.
    QWidget *passiveLayer() const;

    // An overlay that looks modal holds the keyboard and the mouse of the window while it is shown: the focus
    // moves into it, keys and clicks never reach what lies under it (a key meant for a widget below brings the
    // focus back into the overlay and is dropped), Tab stays inside it, and Escape that nothing inside it takes
    // runs `onEscape` (nothing when empty). When it ends (endModal, hidden or destroyed) the focus goes back to
    // where it was when it began. Popups opened above it still take their own input.
    struct Modal {
        std::function<void()> onEscape;
        // Where the focus goes when it begins; the overlay itself when null.
        QWidget *focus = nullptr;
        // Ends the overlay when what it works on is gone (the member's session); it stays when empty.
        std::function<void()> onAbandon;
    };
    // Call once the overlay is shown.
    void beginModal(QWidget *overlay, Modal modal);
    void endModal(QWidget *overlay);
    // The modal overlay on top, or null.
    QWidget *topModal() const;
    // Ends every modal overlay that can be abandoned, the top one first.
    void abandonModals();

signals:
    // An overlay of the normal layer was shown: something now lies over the window's content.
    void overlayShown(QWidget *overlay);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct ModalEntry {
        QPointer<QWidget> overlay;
        QPointer<QWidget> previousFocus;
        std::function<void()> onEscape;
        std::function<void()> onAbandon;
        QMetaObject::Connection destroyed;
    };
    bool m_updatePending = false;
    bool m_raisingTop = false;
    QWidget *m_passive = nullptr;
    bool m_refocusPending = false;
    QList<ModalEntry> m_modals;       // oldest first
    QObject *m_inputFilter = nullptr; // on the application while a modal overlay is shown
    void scheduleUpdate();
    void raiseTopLayer();
    void pruneModals();
    bool filterApplicationInput(QObject *watched, QEvent *event);
    bool reachesModal(const QWidget *widget) const;
    void refocusModal(int direction);
    void giveFocusBack(QWidget *previous);
    void modalDestroyed();
};

} // namespace kivo

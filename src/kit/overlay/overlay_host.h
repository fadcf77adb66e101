#pragma once

#include <QWidget>

namespace kivo {

// The layer over the main window's content that holds toasts, popups, tooltips, context menus,
// coach marks and in-window dialogs. It takes input only where one of its children lies, so the
// page below stays usable.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *window);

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

signals:
    // An overlay of the normal layer was shown: something now lies over the window's content.
    void overlayShown(QWidget *overlay);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    bool m_updatePending = false;
    bool m_raisingTop = false;
    QWidget *m_passive = nullptr;
    void scheduleUpdate();
    void raiseTopLayer();
};

} // namespace kivo

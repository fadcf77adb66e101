#pragma once

#include <QWidget>
#include <functional>

class QStackedWidget;

namespace kivo {

class OverlayHost;

// The frameless main window: the content (the update screen, then the router's screens) with the
// overlay host lying over it. Its edges resize it; closing goes through the exit handling.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Width of the resize strips along the edges.
    static constexpr int kGripSize = 5;

    QStackedWidget *content() const { return m_content; }
    OverlayHost *overlayHost() const { return m_overlay; }
    // Shows a screen as the whole content, replacing what was there.
    void setScreen(QWidget *screen);

    // Closes for good, without asking again.
    void closeForExit();
    // What a close press runs (the title bar's button, Alt+F4, the taskbar); start-up sets the exit handling.
    void setClosePressHandler(std::function<void()> handler) { m_closePress = std::move(handler); }
    void pressClose();
    // Ends the client from a screen that has no exit dialog: the main window holding `widget` closes
    // for good; any other window just closes.
    static void closeWindowOf(QWidget *widget);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeGrips();

    QStackedWidget *m_content = nullptr;
    OverlayHost *m_overlay = nullptr;
    QList<QWidget *> m_grips;
    bool m_closeAllowed = false;
    std::function<void()> m_closePress;
};

} // namespace kivo

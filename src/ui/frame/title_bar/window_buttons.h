#pragma once

#include "frame/title_bar/caption_button.h"

#include <QPointer>
#include <QWidget>

namespace kivo {

class CustomCloseButton;

// Minimise, maximise or restore, and close. The middle button follows the window's state, however
// the window got there (double click on the drag area, the system's snapping, a shortcut).
class WindowButtons : public QWidget {
    Q_OBJECT
public:
    WindowButtons(const CaptionButtonColors &buttonColors, const CaptionButtonColors &closeColors,
                  QWidget *parent = nullptr);
    ~WindowButtons() override;

    bool isMaximized() const { return m_maximized; }
    CaptionButton *minimizeButton() const { return m_minimize; }
    CaptionButton *maximizeButton() const { return m_maximize; }
    CustomCloseButton *closeButton() const { return m_close; }

    // Maximises a normal window and restores a maximised one.
    static void toggleMaximized(QWidget *window);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void observeWindow();
    void readState();

    CaptionButton *m_minimize = nullptr;
    CaptionButton *m_maximize = nullptr;
    CustomCloseButton *m_close = nullptr;
    QPointer<QWidget> m_window;
    bool m_maximized = false;
};

} // namespace kivo

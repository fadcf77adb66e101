#pragma once

#include <QWidget>
#include <functional>

namespace kivo {

class OverlayDialog;

// The member's settings window over the main window. For now the dimmed window and the panel with
// its header ("设置" and the close button); the settings pages follow with the account area.
class SettingsOverlay : public QWidget {
    Q_OBJECT
public:
    explicit SettingsOverlay(std::function<void()> onClose, QWidget *parent = nullptr);

    static constexpr int kMaxWidth = 1200;
    static constexpr int kTopInset = 40;
    static constexpr int kBottomInset = 20;

    // The panel's rectangle for the overlay's current size.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void()> m_onClose;
    QWidget *m_panel = nullptr;
};

// Opens the settings overlay with a fade and scale (150 ms in, 75 ms out) and returns at once.
OverlayDialog *showSettingsOverlay(QWidget *context);

} // namespace kivo

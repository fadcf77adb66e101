#pragma once

#include "frame/title_bar/caption_button.h"

#include <functional>

namespace kivo {

// The window's close button; its press hands over to the exit handling (tray set-up, then the
// remembered choice or the exit dialog).
class CustomCloseButton : public CaptionButton {
    Q_OBJECT
public:
    explicit CustomCloseButton(const CaptionButtonColors &colors, QWidget *parent = nullptr);

    // Tests replace what a press runs.
    void setCloseHandler(std::function<void()> handler) { m_handler = std::move(handler); }

private:
    std::function<void()> m_handler;
};

} // namespace kivo

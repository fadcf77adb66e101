#include "frame/title_bar/custom_close_button.h"

#include "app/main_window.h"

namespace kivo {

CustomCloseButton::CustomCloseButton(const CaptionButtonColors &colors, QWidget *parent)
    : CaptionButton(QStringLiteral("close"), colors, parent), m_handler([this] {
          if (auto *main = qobject_cast<MainWindow *>(window()))
              main->pressClose();
      }) {
    setObjectName(QStringLiteral("closeButton"));
    setTooltipText(QStringLiteral("关闭"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler();
    });
}

} // namespace kivo

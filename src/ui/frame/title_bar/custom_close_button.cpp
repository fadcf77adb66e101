#include "frame/title_bar/custom_close_button.h"

#include "services/app_exit_service.h"

namespace kivo {

CustomCloseButton::CustomCloseButton(const CaptionButtonColors &colors, QWidget *parent)
    : CaptionButton(QStringLiteral("close"), colors, parent),
      m_handler([] { AppExitService::instance().handleClosePress(); }) {
    setObjectName(QStringLiteral("closeButton"));
    setTooltipText(QStringLiteral("关闭"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler();
    });
}

} // namespace kivo

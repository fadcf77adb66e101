#include "pages/channel/channel_banner.h"

#include "theme/theme_helper.h"

#include <QLinearGradient>
#include <QPainter>

namespace kivo {

void ChannelBanner::setImage(const QImage &image) {
    m_image = image;
    update();
}

void ChannelBanner::paintEvent(QPaintEvent *) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawImage(target, m_image);
    QLinearGradient wash(0, 0, 0, height() / 2.0);
    wash.setColorAt(0, ThemeHelper::shadeColor(0.5));
    wash.setColorAt(1, ThemeHelper::shadeColor(0));
    painter.fillRect(rect(), wash);
}

} // namespace kivo

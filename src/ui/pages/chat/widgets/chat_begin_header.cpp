#include "pages/chat/widgets/chat_begin_header.h"

#include "images/image_loader.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kPictureSize = 64;

// A circular, cover-fitted picture on the card colour; a headset icon until (or unless) it loads.
class CircularPicture : public QWidget {
public:
    CircularPicture(const QString &address, ImageLoader *loader, QWidget *parent) : QWidget(parent) {
        setFixedSize(kPictureSize, kPictureSize);
        if (!loader)
            return;
        const QSize pixels = QSize(kPictureSize, kPictureSize) * devicePixelRatioF();
        // Covering the circle, held no larger than it is shown.
        loader->fetchShown(QUrl(address), pixels, this, [this](const QImage &image) {
            m_image = image;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, ThemeHelper::cardColor());
        if (m_image.isNull()) {
            IconFont::paint(painter, QRectF(16, 16, 32, 32), QStringLiteral("headset"),
                            ThemeHelper::secondaryTextColor());
            return;
        }
        painter.setClipPath(circle);
        const QSizeF size = m_image.size().scaled(rect().size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

ChatBeginHeader::ChatBeginHeader(const ChatBegin &begin, ImageLoader *imageLoader, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString picture = begin.picture.value_or(QString());
    if (!picture.isEmpty()) {
        m_picture = new CircularPicture(picture, imageLoader, this);
        layout->addWidget(m_picture);
        layout->addSpacing(8);
    }
    m_title = new QLabel(begin.title, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    layout->addWidget(m_title);
    layout->addSpacing(4);
    m_subtitle = new QLabel(begin.subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPixelSize(14);
    m_subtitle->setFont(subtitleFont);
    AppStyle::setTextRole(m_subtitle, AppStyle::TextRole::secondary);
    layout->addWidget(m_subtitle);
}

} // namespace kivo

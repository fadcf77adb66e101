#include "payments/qr_code_view.h"

#include "images/image_loader.h"
#include "theme/tokens/wallet_colors.h"

#include <QPainter>
#include <QUrl>
#include <qrencode.h>

namespace kivo {

namespace {
constexpr int kQrCodeViewMargin = 10;
} // namespace

QrCodeView::QrCodeView(ImageLoader &images, QWidget *parent) : QWidget(parent), m_images(images) {
    setFixedSize(kSize, kSize);
}

QImage QrCodeView::render(const QString &text, const QImage &logo) {
    const QByteArray data = text.toUtf8();
    QRcode *code = QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return {};
    const WalletColors &colors = tokens::wallet();
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(colors.qrPaper);
    const int modules = code->width;
    const int area = kSize - 2 * kQrCodeViewMargin;
    // Whole pixels per module keep every module the same size; the rest is shared out as margin.
    const int unit = qMax(1, area / modules);
    const int offset = (kSize - unit * modules) / 2;
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                painter.fillRect(offset + x * unit, offset + y * unit, unit, unit, colors.qrInk);
    QRcode_free(code);
    if (!logo.isNull()) {
        const QRect box((kSize - kLogoSize) / 2, (kSize - kLogoSize) / 2, kLogoSize, kLogoSize);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, logo);
    }
    return image;
}

bool QrCodeView::setCode(const QString &text, const QString &logoSrc) {
    if (text == m_text && logoSrc == m_logoSrc && !m_image.isNull())
        return true;
    m_text = text;
    m_logoSrc = logoSrc;
    m_hasLogo = false;
    m_image = render(text);
    update();
    if (m_image.isNull())
        return false;
    const QUrl url(logoSrc);
    const QString scheme = url.scheme().toLower();
    if (!logoSrc.isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        m_images.fetch(url, QSize(kLogoSize * 2, kLogoSize * 2), this, [this, text, logoSrc](const QImage &logo) {
            if (logo.isNull() || text != m_text || logoSrc != m_logoSrc)
                return;
            m_image = render(text, logo);
            m_hasLogo = true;
            update();
        });
    }
    return true;
}

void QrCodeView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(rect(), m_image);
}

} // namespace kivo

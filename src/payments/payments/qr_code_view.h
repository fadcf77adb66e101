#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace kivo {

class ImageLoader;

// A payment code as a QR image: white ground with a 10-pixel margin, square modules, level L, an
// optional logo in the middle. The image is drawn once per code, not per paint.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 190;
    static constexpr int kLogoSize = 35;

    QrCodeView(ImageLoader &images, QWidget *parent = nullptr);

    // False when the text cannot be drawn as a QR code. The logo loads only over http(s).
    bool setCode(const QString &text, const QString &logoSrc);
    const QImage &image() const { return m_image; }
    bool hasLogo() const { return m_hasLogo; }
    // The code drawn, or a null image when the text does not encode.
    static QImage render(const QString &text, const QImage &logo = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImageLoader &m_images;
    QString m_text;
    QString m_logoSrc;
    QImage m_image;
    bool m_hasLogo = false;
};

} // namespace kivo

#pragma once

#include <QImage>
#include <QLabel>

namespace kivo {

// The server's banner picture under a wash from half-black at the top to clear at mid-height.
class ChannelBanner : public QLabel {
public:
    using QLabel::QLabel;
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace kivo

#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace kivo {

class ImageLoader;

// A badge picture from the web, or a placeholder icon while it loads and when it cannot.
class BadgeImage : public QWidget {
    Q_OBJECT
public:
    BadgeImage(const QString &link, int size, ImageLoader *images, QWidget *parent = nullptr,
               const QString &placeholderIcon = QStringLiteral("image"));

    bool isShowingPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_placeholder;
};

} // namespace kivo

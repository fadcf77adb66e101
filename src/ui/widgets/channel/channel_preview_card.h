#pragma once

#include "models/channel/channel_info.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace kivo {

class ImageLoader;

// A server drawn as a card: cover, icon overlapping it, name, level, a short introduction, on the
// server's card colours. Pictures are the server's addresses, loaded through the image loader.
class ChannelPreviewCard : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString icon;
        QString name;
        QString cover;
        QList<ChannelBadge> badges;
        std::optional<qint64> level;
        QString introduction; // Delta JSON text
        QStringList colors;
        QString fontColor;
    };

    ChannelPreviewCard(ImageLoader *images, int height, QWidget *parent = nullptr);

    void setContent(const Content &content);
    const Content &content() const { return m_content; }

    // A card colour text: "#" removed, read as hexadecimal and made opaque; nothing when unreadable.
    static std::optional<QColor> readColor(const QString &text);
    // The first letter of the name in upper case, "?" for an empty name.
    static QString initial(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadPicture(const QString &address, QImage *target, QString *loaded);

    ImageLoader *m_images;
    int m_height;
    Content m_content;
    QImage m_iconImage;
    QImage m_coverImage;
    QString m_loadedIcon;
    QString m_loadedCover;
    QHash<QString, QImage> m_badgeImages; // by badge picture address
};

} // namespace kivo

#pragma once

#include "images/shown_picture.h"
#include "models/channel/channel_info.h"
#include "utils/delta/delta_document.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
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
        std::optional<qint64> onlineCount; // the bottom row shows only with both counts
        std::optional<qint64> memberCount;
    };

    ChannelPreviewCard(ImageLoader *images, int height, QWidget *parent = nullptr);

    void setContent(const Content &content);
    // A tap runs the action; with one the pointer shows the hand cursor.
    void setTapAction(std::function<void()> action);
    // A card of this width; without it the card takes the width it is given.
    void setCardWidth(int width);
    const Content &content() const { return m_content; }

    // A card colour text with or without "#": six hexadecimal digits are opaque, eight carry their own
    // alpha first; nothing when unreadable.
    static std::optional<QColor> readColor(const QString &text);
    // The first letter of the name in upper case, "?" for an empty name.
    static QString initial(const QString &name);
    // The bottom row's texts.
    static QString onlineText(qint64 count);
    static QString memberText(qint64 count);
    bool coverLoaded() const { return !m_coverImage.isNull(); }
    // The badge widgets in their order.
    const QList<QWidget *> &badgeWidgets() const { return m_badgeWidgets; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadPicture(const QString &address, QSize box, ShownPicture &shown, QImage *target, QString *loaded);
    static QSize coverBox(int width);
    void placeBadges();

    ImageLoader *m_images;
    int m_height;
    int m_cardWidth = 0;
    Content m_content;
    // The introduction is read once per content, not on every paint.
    std::optional<DeltaDocument> m_introduction;
    QImage m_iconImage;
    QImage m_coverImage;
    QString m_loadedIcon;
    QString m_loadedCover;
    // Each picture asked at the size it covers.
    ShownPicture m_shownIcon;
    ShownPicture m_shownCover;
    std::function<void()> m_tap;
    QList<QJsonObject> m_badgeJson; // what the badge widgets were built from
    QList<QWidget *> m_badgeWidgets;
};

} // namespace kivo

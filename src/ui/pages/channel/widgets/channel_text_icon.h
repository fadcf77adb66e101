#pragma once

#include "images/shown_picture.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

namespace kivo {

class ImageLoader;

// A server's square icon with rounded corners: its picture, or a tile with the first character
// of its name ("#" for an empty name) when there is no picture or it fails to load.
class ChannelTextIcon : public QWidget {
    Q_OBJECT
public:
    ChannelTextIcon(const QString &channelName, qreal size, ImageLoader &images,
                    const std::optional<QString> &channelIcon = std::nullopt, QWidget *parent = nullptr);

    const QString &channelName() const { return m_name; }
    qreal iconSize() const { return m_size; }
    // The text of the letter tile: one whole user-perceived character, or "#".
    QString letter() const;
    // Whether the picture arrived and is drawn instead of the letter tile.
    bool showsPicture() const { return !m_picture.isNull(); }

    static QString firstCharacter(const QString &name);
    static constexpr qreal kCornerRadius = 12;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_name;
    qreal m_size;
    QImage m_picture; // covering the icon, at its size
    ShownPicture m_shown;
};

} // namespace kivo

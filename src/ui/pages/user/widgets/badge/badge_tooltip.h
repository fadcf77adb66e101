#pragma once

#include <QJsonObject>
#include <QWidget>

namespace kivo {

class ImageLoader;
class PopupOverlay;

// A small badge icon; hovering it shows a card with the larger picture, the title, the
// introduction and the award date. Reads "link", "title", "introduction" and "createTime".
class BadgeTooltip : public QWidget {
    Q_OBJECT
public:
    BadgeTooltip(const QJsonObject &badge, ImageLoader *images, QWidget *parent = nullptr);

    static constexpr int kIconSize = 20;
    static constexpr int kCardWidth = 150;

    QString title() const { return m_title; }
    QString introduction() const { return m_introduction; }
    // "获得时间: " and the date, or empty when the badge has no time.
    QString timeLine() const;
    // The date of an ISO-8601 time as it was written (no time-zone shift); other text unchanged.
    static QString formatDate(const QString &isoText);
    // The hover card while it shows, else null.
    QWidget *card() const;

private:
    QString m_link;
    QString m_title;
    QString m_introduction;
    QString m_time;
    ImageLoader *m_images;
    PopupOverlay *m_popup = nullptr;
};

} // namespace kivo

#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

class ImageLoader;

// A user's or group's picture as a circle, the default icon when there is no usable picture (or no
// loader), and an optional online mark.
class UserAvatar : public QWidget {
    Q_OBJECT
public:
    UserAvatar(const QString &headPortrait, int size, ImageLoader *images, QWidget *parent = nullptr);

    void setHeadPortrait(const QString &address);
    QString headPortrait() const { return m_address; }
    // None draws no mark.
    void setOnline(std::optional<bool> online);
    std::optional<bool> isOnline() const { return m_online; }
    // "group" shows the group icon as the default picture; anything else the person icon.
    void setType(const QString &type);
    QString type() const { return m_type; }
    // With an action the avatar is clickable, and (`onKeys`) a stop of the tab chain that Enter or Space taps.
    // An avatar whose tap does nothing keeps out of the chain.
    void setOnTap(std::function<void()> onTap, bool onKeys = true);

    int avatarSize() const { return m_size; }
    bool isShowingPicture() const { return !m_picture.isNull(); }
    bool isLoading() const { return m_loading; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    ImageLoader *m_images;
    QString m_address;
    int m_size;
    std::optional<bool> m_online;
    QString m_type = QStringLiteral("person");
    std::function<void()> m_onTap;
    QPixmap m_picture;
    bool m_loading = false;
};

} // namespace kivo

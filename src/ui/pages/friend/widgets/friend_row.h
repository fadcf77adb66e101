#pragma once

#include "controls/tap_area.h"

#include <QString>
#include <optional>

namespace kivo {

class ImageLoader;
class UserAvatar;

// One dense row of a person list: avatar, name over a secondary line, an optional control at the right
// end; the hover colour behind it and a hand pointer.
class FriendRow : public TapArea {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;
    static constexpr int kAvatarSize = 36;

    FriendRow(ImageLoader *images, std::function<void()> onTap, QWidget *parent = nullptr);

    // An empty subtitle leaves the name alone, centred.
    void setPerson(const QString &name, const QString &subtitle, const QString &picture, std::optional<bool> online);
    // The control at the right end; the row owns it.
    void setTrailing(QWidget *trailing);

    QString name() const { return m_name; }
    QString subtitle() const { return m_subtitle; }
    UserAvatar *avatar() const { return m_avatar; }
    QWidget *trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTrailing();

    UserAvatar *m_avatar;
    QWidget *m_trailing = nullptr;
    QString m_name;
    QString m_subtitle;
};

} // namespace kivo

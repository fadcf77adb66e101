#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class ImageLoader;
class UserAvatar;

// One friend in a grid: avatar, name over status text, and the action controls in a row at the right.
// Tapping the card itself does nothing.
class FriendCard : public QWidget {
    Q_OBJECT
public:
    FriendCard(const QString &name, const QString &status, QWidget *actions, std::optional<QString> headPortrait,
               std::optional<bool> online, ImageLoader *images, QWidget *parent = nullptr);

    QString name() const;
    QString status() const;
    bool isHovered() const { return m_hovered; }
    UserAvatar *avatar() const { return m_avatar; }

    void setName(const QString &name);
    void setStatus(const QString &status);
    void setHeadPortrait(const std::optional<QString> &headPortrait);
    void setOnline(std::optional<bool> online);

    // A light tint of the theme's selected colour, read when painted so it follows theme changes.
    static QColor hoverColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    UserAvatar *m_avatar;
    QLabel *m_name;
    QLabel *m_status;
    QString m_fullName;
    bool m_hovered = false;
};

// The small icon buttons of a friend card, each with its tooltip.
namespace FriendCardActions {
QWidget *messageButton(QWidget *context, std::function<void()> onTap);
QWidget *deleteButton(QWidget *context, std::function<void()> onTap);
// The controls in a row, in order; an empty row for none.
QWidget *createActionGroup(const QList<QWidget *> &controls);
} // namespace FriendCardActions

} // namespace kivo

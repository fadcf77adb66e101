#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace kivo {

// The basic settings' "频道ID" section: the public switch and the server's public number with "复制".
class BasicSettingsPublicSection : public QWidget {
public:
    BasicSettingsPublicSection(std::function<void(bool isPublic)> onPublic, std::function<void()> onCopy,
                               QWidget *parent);

    void setPublic(bool isPublic);
    void setInviteId(const QString &inviteId);
    QAbstractButton *publicSwitch() const { return m_publicSwitch; }
    QLabel *inviteIdLabel() const { return m_inviteId; }

private:
    QAbstractButton *m_publicSwitch = nullptr;
    QLabel *m_inviteId = nullptr;
};

} // namespace kivo

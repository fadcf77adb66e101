#pragma once

#include "cloud_server/cloud_server_services.h"

#include <QWidget>

class QLabel;

namespace kivo {

class AppButton;
class ElidedLabel;
class ServerList;
class UserAvatar;

// The rented-server home page: the member, the number of servers, "创建云服务器" and the mod-pack panel in a
// column beside the server list.
class CloudServerPage : public QWidget {
    Q_OBJECT
public:
    explicit CloudServerPage(CloudServerServices services, QWidget *parent = nullptr);

    static constexpr int kColumnWidth = 260;

    ServerList *serverList() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    QLabel *nicknameLabel() const;
    AppButton *createButton() const { return m_create; }
    AppButton *uploadButton() const { return m_upload; }

    // The number the count card shows: "--" for none.
    static QString countText(qsizetype servers);

private:
    QWidget *buildColumn();
    void updateCount();

    CloudServerServices m_services;
    UserAvatar *m_avatar = nullptr;
    ElidedLabel *m_nickname = nullptr;
    QLabel *m_count = nullptr;
    AppButton *m_create = nullptr;
    AppButton *m_upload = nullptr;
    ServerList *m_list = nullptr;
};

} // namespace kivo

#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/cloud_server.h"
#include "models/cloud/integration_package.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace kivo {

class BusySpinner;
class LineClampLabel;
class LoadErrorLine;
class UserAvatar;
class VoteIcon;

// The mod pack a server runs: a banner with its test result, first line of introduction and the client link, its
// author, core and version, and the member's like and dislike. Loads the package once, when made.
class PackageInfoCard : public QWidget {
    Q_OBJECT
public:
    PackageInfoCard(ServerManageServices services, cloud::CloudServerConstPtr server, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<cloud::IntegrationPackage> &package() const { return m_package; }
    bool isLiked() const { return m_liked; }
    bool isDisliked() const { return m_disliked; }
    // The counts as shown: the loaded ones moved by the member's votes since.
    qint64 shownLikes() const;
    qint64 shownDislikes() const;
    static qint64 shownCount(qint64 loaded, bool votedAtLoad, bool votedNow);
    // The text before the first line break.
    static QString firstLine(const QString &text);

    void like();
    void dislike();
    // Opens the matching game client's address when it is an http(s) link with a host.
    void launchClientUrl();

    // The package's picture has arrived under the banner.
    bool hasPicture() const;
    BusySpinner *spinner() const { return m_spinner; }
    QWidget *content() const { return m_content; }
    QLabel *badgeLabel() const { return m_badge; }
    QLabel *nameLabel() const { return m_name; }
    LineClampLabel *introductionLabel() const { return m_introduction; }
    QLabel *clientLink() const { return m_clientLink; }
    QLabel *likeCount() const { return m_likeCount; }
    QLabel *dislikeCount() const { return m_dislikeCount; }
    VoteIcon *likeIcon() const { return m_likeIcon; }
    VoteIcon *dislikeIcon() const { return m_dislikeIcon; }
    QLabel *coreLabel() const { return m_core; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *authorLabel() const { return m_author; }

private:
    static QCoro::Task<void> runFetch(PackageInfoCard *self, ApiService *api, QString serverId);
    void buildContent();
    void fetch();
    void showPackage();
    void renderVotes();

    ServerManageServices m_services;
    QString m_serverId;
    std::optional<cloud::IntegrationPackage> m_package;
    bool m_loading = true;
    bool m_liked = false;
    bool m_disliked = false;

    QStackedLayout *m_stack = nullptr;
    BusySpinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    LoadErrorLine *m_failure = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    LineClampLabel *m_introduction = nullptr;
    QLabel *m_clientLink = nullptr;
    VoteIcon *m_likeIcon = nullptr;
    VoteIcon *m_dislikeIcon = nullptr;
    QLabel *m_likeCount = nullptr;
    QLabel *m_dislikeCount = nullptr;
    QLabel *m_core = nullptr;
    QLabel *m_version = nullptr;
    UserAvatar *m_avatar = nullptr;
    QLabel *m_author = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo

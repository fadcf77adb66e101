#pragma once

#include <QHash>
#include <QString>

namespace kivo {

class Preferences;

// Whether a server's member column is shown, per server; stored under "member_list_" + server id
// and cached after the first read. Start-up creates the one instance.
class MemberListService {
public:
    explicit MemberListService(Preferences &preferences);

    static inline const QString kKeyPrefix = QStringLiteral("member_list_");

    // Shown when nothing is stored.
    bool getExpanded(const QString &channelId);
    void setExpanded(const QString &channelId, bool expanded);

private:
    Preferences &m_preferences;
    QHash<QString, bool> m_cache;
};

} // namespace kivo

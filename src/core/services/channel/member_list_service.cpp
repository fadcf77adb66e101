#include "services/channel/member_list_service.h"

#include "services/preferences.h"

namespace kivo {

MemberListService::MemberListService(Preferences &preferences) : m_preferences(preferences) {}

bool MemberListService::getExpanded(const QString &channelId) {
    if (auto it = m_cache.constFind(channelId); it != m_cache.constEnd())
        return *it;
    const bool expanded = m_preferences.value(kKeyPrefix + channelId, true).toBool();
    m_cache.insert(channelId, expanded);
    return expanded;
}

void MemberListService::setExpanded(const QString &channelId, bool expanded) {
    m_preferences.setValue(kKeyPrefix + channelId, expanded);
    m_cache.insert(channelId, expanded);
}

} // namespace kivo

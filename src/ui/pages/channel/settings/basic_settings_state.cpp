#include "pages/channel/settings/basic_settings_state.h"

namespace kivo {

void BasicSettingsState::takeLoaded(std::optional<ChannelInfo> info, QList<ChannelSonListItem> textChannels) {
    m_textChannels = std::move(textChannels);
    if (!info)
        return;
    m_record = info;
    m_stored = {info->name,
                info->iconPreview,
                info->icon.value_or(QString()),
                info->backgroundPreview,
                info->background.value_or(QString()),
                info->introduce.value_or(QString()),
                info->backgroundColorId,
                info->backgroundColor,
                info->backgroundFontColor};
    m_currentIcon = m_stored.icon;
    m_currentCover = m_stored.background;
    m_currentIntro = m_stored.introduce;
}

bool BasicSettingsState::updateChanged(const QString &name) {
    if (m_loading)
        return false;
    const bool changed = name != m_stored.name || m_currentIcon != m_stored.icon ||
                         m_currentCover != m_stored.background || m_currentIntro != m_stored.introduce ||
                         colorId() != m_stored.backgroundColorId;
    if (changed == m_changed)
        return false;
    m_changed = changed;
    return true;
}

bool BasicSettingsState::chooseColor(const QString &presetId) {
    if (!m_record)
        return false;
    for (const auto &preset : std::as_const(m_record->colorPresets)) {
        if (preset.id != presetId)
            continue;
        m_record->backgroundColorId = preset.id;
        m_record->backgroundColor = preset.color;
        m_record->backgroundFontColor = preset.fontColor;
        return true;
    }
    return false;
}

void BasicSettingsState::takeIcon(const QString &previewPath, const QString &savePath) {
    if (m_record)
        m_record->iconPreview = previewPath;
    m_currentIcon = savePath;
}

void BasicSettingsState::takeCover(const QString &previewPath, const QString &savePath) {
    if (m_record)
        m_record->backgroundPreview = previewPath;
    m_currentCover = savePath;
}

void BasicSettingsState::takeIntro(const QString &json) {
    // A cursor move reports the unchanged document in the editor's own form.
    m_currentIntro = json == m_introBaseline ? m_stored.introduce : json;
    if (m_record)
        m_record->introduce = m_currentIntro;
}

void BasicSettingsState::markSaved(const QString &name, const QString &icon, const QString &cover, const QString &intro,
                                   const std::optional<QString> &colorId) {
    m_stored.name = name;
    m_stored.icon = icon;
    m_stored.background = cover;
    m_stored.introduce = intro;
    if (m_record) {
        m_stored.iconPreview = m_record->iconPreview;
        m_stored.backgroundPreview = m_record->backgroundPreview;
        m_stored.backgroundColorId = colorId;
        m_stored.backgroundColor = m_record->backgroundColor;
        m_stored.backgroundFontColor = m_record->backgroundFontColor;
    }
}

void BasicSettingsState::reset() {
    m_currentIcon = m_stored.icon;
    m_currentCover = m_stored.background;
    m_currentIntro = m_stored.introduce;
    if (m_record) {
        m_record->iconPreview = m_stored.iconPreview;
        m_record->backgroundPreview = m_stored.backgroundPreview;
        m_record->introduce = m_stored.introduce;
        m_record->backgroundColorId = m_stored.backgroundColorId;
        m_record->backgroundColor = m_stored.backgroundColor;
        m_record->backgroundFontColor = m_stored.backgroundFontColor;
    }
}

void BasicSettingsState::setPublic(bool isPublic) {
    if (m_record)
        m_record->isPublic = isPublic;
}

void BasicSettingsState::setDefaultChannel(const QString &id) {
    if (m_record)
        m_record->defaultChannel = id;
}

void BasicSettingsState::setWelcomeChannel(const QString &id) {
    if (m_record)
        m_record->defaultWelcomeChannel = id;
}

void BasicSettingsState::setDefaultNotice(std::optional<QString> value) {
    if (m_record)
        m_record->defaultNotice = std::move(value);
}

} // namespace kivo

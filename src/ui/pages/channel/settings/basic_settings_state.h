#pragma once

#include "models/channel/channel_info.h"
#include "models/channel/channel_son.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// The server card the basic settings edit: the record as loaded and edited, the card as the server keeps
// it, and the pictures and introduction to send on save. The public switch and the defaults change the
// record alone: they are sent at once, not with the card.
class BasicSettingsState {
public:
    // The card as the server keeps it.
    struct Stored {
        QString name;
        std::optional<QString> iconPreview;
        QString icon;
        std::optional<QString> backgroundPreview;
        QString background;
        QString introduce;
        std::optional<QString> backgroundColorId;
        std::optional<QStringList> backgroundColor;
        std::optional<QString> backgroundFontColor;
    };

    const std::optional<ChannelInfo> &record() const { return m_record; }
    const QList<ChannelSonListItem> &textChannels() const { return m_textChannels; }
    const Stored &stored() const { return m_stored; }
    const QString &currentIcon() const { return m_currentIcon; }
    const QString &currentCover() const { return m_currentCover; }
    const QString &currentIntro() const { return m_currentIntro; }
    std::optional<QString> colorId() const { return m_record ? m_record->backgroundColorId : std::nullopt; }
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }
    bool isChanged() const { return m_changed; }
    bool isSaving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }

    // A load's replies; a failed one leaves its part as it was (the channels empty).
    void takeLoaded(std::optional<ChannelInfo> info, QList<ChannelSonListItem> textChannels);
    // Whether the card with this name differs from the stored one; true when that flipped. Nothing while loading.
    bool updateChanged(const QString &name);
    // A preset's colours on the card; false when the server has no such preset.
    bool chooseColor(const QString &presetId);
    // A picture the picker uploaded: the record shows its preview, the save sends where it is kept.
    void takeIcon(const QString &previewPath, const QString &savePath);
    void takeCover(const QString &previewPath, const QString &savePath);
    // The editor's own form of the stored introduction, made anew for each editor.
    void setIntroBaseline(const QString &json) { m_introBaseline = json; }
    void takeIntro(const QString &json);
    // What was sent is now stored.
    void markSaved(const QString &name, const QString &icon, const QString &cover, const QString &intro,
                   const std::optional<QString> &colorId);
    // The stored card again.
    void reset();

    bool isPublic() const { return m_record && m_record->isPublic; }
    void setPublic(bool isPublic);
    QString defaultChannel() const { return m_record ? m_record->defaultChannel : QString(); }
    void setDefaultChannel(const QString &id);
    QString welcomeChannel() const { return m_record ? m_record->defaultWelcomeChannel : QString(); }
    void setWelcomeChannel(const QString &id);
    std::optional<QString> defaultNotice() const { return m_record ? m_record->defaultNotice : std::nullopt; }
    void setDefaultNotice(std::optional<QString> value);

private:
    std::optional<ChannelInfo> m_record;
    QList<ChannelSonListItem> m_textChannels;
    Stored m_stored;
    QString m_currentIcon;
    QString m_currentCover;
    QString m_currentIntro;
    QString m_introBaseline;
    bool m_loading = false;
    bool m_changed = false;
    bool m_saving = false;
};

} // namespace kivo

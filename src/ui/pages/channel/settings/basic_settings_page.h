#pragma once

#include "models/channel/channel_info.h"
#include "models/channel/channel_son.h"
#include "pages/channel/channel_services.h"
#include "utils/request_generation.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kivo {

class ChannelApi;
class AppTextField;
class ChannelPreviewCard;
class ColorPresetItem;
class DropdownField;
class RichTextEditor;
class SaveBar;

// "服务器基本设置": the server's card (name, icon, cover, introduction, card colours) edited as a copy
// and saved together, with a live preview; the public switch and the default channels and notice
// are sent the moment they change.
class BasicSettingsPage : public QWidget {
    Q_OBJECT
public:
    BasicSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isChanged() const { return m_changed; }
    bool isSaving() const { return m_saving; }
    const std::optional<ChannelInfo> &record() const { return m_record; }
    const QList<ChannelSonListItem> &textChannels() const { return m_textChannels; }

    AppTextField *nameField() const { return m_name; }
    RichTextEditor *introductionEditor() const { return m_intro; }
    SaveBar *saveBar() const { return m_saveBar; }
    ChannelPreviewCard *previewCard() const { return m_preview; }
    QAbstractButton *publicSwitch() const { return m_publicSwitch; }
    QLabel *inviteIdLabel() const { return m_inviteId; }
    DropdownField *defaultChannelField() const { return m_defaultChannel; }
    DropdownField *welcomeChannelField() const { return m_welcomeChannel; }
    DropdownField *noticeField() const { return m_notice; }
    QWidget *iconTile() const { return m_iconTile; }
    QWidget *coverTile() const { return m_coverTile; }
    // The colour swatches in preset order.
    QList<ColorPresetItem *> swatches() const { return m_swatches; }

    void save();
    void reset();
    void chooseColor(const QString &presetId);
    // A picture the picker uploaded: {"previewPath", "savePath"}.
    void takeIcon(const QJsonObject &selection);
    void takeCover(const QJsonObject &selection);
    void copyInviteId();
    void setPublic(bool isPublic);
    void chooseDefaultChannel(const QString &id);
    void chooseWelcomeChannel(const QString &id);
    void chooseNotice(const QString &value);

private:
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
    enum Immediate { publicSetting, defaultChannelSetting, welcomeSetting, noticeSetting, immediateCount };

    QCoro::Task<void> load();
    QCoro::Task<void> runSave(QString name);
    QCoro::Task<void> sendImmediate(Immediate which, std::function<QCoro::Task<void>(ChannelApi &)> send,
                                    std::function<void()> undo);
    QCoro::Task<void> pickPicture(bool icon);
    QWidget *buildForm(QWidget *parent);
    QWidget *buildPublicSection(QWidget *parent);
    QWidget *buildDefaultsSection(QWidget *parent);
    void rebuildIntroEditor();
    void rebuildSwatches();
    void showRecord();
    void updatePreview();
    void updateChanged();
    void setSaving(bool saving);

    ChannelServices m_services;
    QString m_channelId;
    std::optional<ChannelInfo> m_record;
    QList<ChannelSonListItem> m_textChannels;
    Stored m_stored;
    QString m_currentIcon;
    QString m_currentCover;
    QString m_currentIntro;
    QString m_introBaseline; // the editor's own form of the stored introduction
    bool m_loading = false;
    bool m_changed = false;
    bool m_saving = false;
    RequestGeneration m_immediate[immediateCount];

    QStackedWidget *m_stack = nullptr;
    AppTextField *m_name = nullptr;
    QWidget *m_iconTile = nullptr;
    QWidget *m_coverTile = nullptr;
    QVBoxLayout *m_introHolder = nullptr;
    RichTextEditor *m_intro = nullptr;
    QGridLayout *m_swatchGrid = nullptr;
    QList<ColorPresetItem *> m_swatches;
    ChannelPreviewCard *m_preview = nullptr;
    QAbstractButton *m_publicSwitch = nullptr;
    QLabel *m_inviteId = nullptr;
    DropdownField *m_defaultChannel = nullptr;
    DropdownField *m_welcomeChannel = nullptr;
    DropdownField *m_notice = nullptr;
    SaveBar *m_saveBar = nullptr;
};

} // namespace kivo
